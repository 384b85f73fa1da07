#include "gateway/broadcast/tfinfokeguru.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "database/queries.h"

#include <QPlainTextEdit>
#include <QSqlRecord>

namespace lorvani {

namespace {
// Staff who have left are not told; the placeholder row 0 is nobody.
const QString kActiveStaff = QStringLiteral("from public.tguru where kode<>0 and isaktif and not ismutasi");
} // namespace

Tfinfokeguru::Tfinfokeguru(db::Database& database, OutboxSender* sender, QWidget* parent)
    : BroadcastWindow(database, sender, QStringLiteral("finfokeguru"), QStringLiteral("Info Ke Guru"),
                      QStringLiteral("Digunakan Untuk Pemberitahuan Ke Guru"), parent),
      infoBox(addInfoBox()) {
    grid->setObjectName(QStringLiteral("cxGridguru"));
    grid->setColumns({GridColumn::text(QStringLiteral("NIP"), QStringLiteral("nip"), 120),
                      GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 220),
                      GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohp"), 120),
                      GridColumn::tick(QStringLiteral("Kirim"), QStringLiteral("iskirim"), 50)});
    grid->setModel(&staff);
    grid->setTickHandler(QStringLiteral("iskirim"),
                         [this](int row, bool value) { return saveMark(QStringLiteral("tguru"), row, value); });
    reload();
}

void Tfinfokeguru::reload() {
    guarded(this, [this] {
        db::RunQuery(staff, m_db,
                     QStringLiteral("select kode, nip, nama, nohp, iskirim ") + kActiveStaff +
                         QStringLiteral(" order by nama, kode"));
    });
}

void Tfinfokeguru::send() {
    const QString text = noticeText(infoBox, QStringLiteral("Ketikan Dahulu Isi Pesan,\r\nYang Akan Dikirim Ke Guru"));
    if (text.isEmpty())
        return;
    QList<outbox::Message> messages;
    if (!guarded(this, [&] {
            for (const QSqlRecord& r : db::queryRows(m_db, QStringLiteral("select nohp ") + kActiveStaff +
                                                               QStringLiteral(" and iskirim order by nama, kode")))
                messages.append({r.value(0).toString(), text});
        }))
        return;
    queue(messages, QStringLiteral("Tidak ada guru yang dipilih untuk dikirimi SMS."));
}

} // namespace lorvani
