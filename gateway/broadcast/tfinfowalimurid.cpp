#include "gateway/broadcast/tfinfowalimurid.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QPlainTextEdit>

namespace lorvani {

namespace {
const QString kColumns =
    QStringLiteral("select kodeperiode, noinduk, nama, skelas, nohpwali from public.qrdaftarsiswa ");
}

Tfinfowalimurid::Tfinfowalimurid(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent)
    : BroadcastWindow(database, sender, QStringLiteral("finfowalimurid"), QStringLiteral("SMS Info Wali Murid"),
                      QStringLiteral("Digunakan Untuk Pemberitahuan Ke Wali Murid"), parent),
      classBox(addClassBox()), infoBox(addInfoBox()), m_year(year) {
    grid->setObjectName(QStringLiteral("cxGridwali"));
    grid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 100),
                      GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 240),
                      GridColumn::text(QStringLiteral("kelas"), QStringLiteral("skelas"), 110),
                      GridColumn::text(QStringLiteral("No. Hp Wali"), QStringLiteral("nohpwali"), 130)});
    grid->setModel(&guardians);
    guarded(this, [this] { db::RunQuery(guardians, m_db, kColumns + QStringLiteral("where kodeperiode=-1")); });
}

void Tfinfowalimurid::reload() {
    // qrdaftarsiswa holds current members of every year; a notice goes to this year's parents only.
    QString sql = kColumns + QStringLiteral("where kodeperiode<>0 and kodethnpelajaran=:y");
    db::Params params{{QStringLiteral("y"), m_year}};
    const qint64 kodeskelas = classBox->key().toLongLong();
    if (kodeskelas != 0) {
        sql += QStringLiteral(" and kodeperiode in (select kode from public.tperiode where kodeskelas=:c)");
        params.append({QStringLiteral("c"), kodeskelas});
    }
    sql += QStringLiteral(" order by noinduk, kodeperiode");
    guarded(this, [&] { db::RunQuery(guardians, m_db, sql, params); });
}

void Tfinfowalimurid::send() {
    const QString text = noticeText(infoBox, QStringLiteral("Ketikan Dahulu Isi Pesan,\r\nYang Akan Dikirim Ke Siswa"));
    if (text.isEmpty())
        return;
    reload();
    QList<outbox::Message> messages;
    for (int row = 0; row < grid->rowCount(); ++row)
        messages.append({grid->value(row, QStringLiteral("nohpwali")).toString().trimmed(), text});
    // Brothers and sisters share their parents' number; the parents get the notice once.
    queue(onePerNumber(messages), QStringLiteral("Tidak ada wali murid yang bisa dikirimi SMS."));
}

} // namespace lorvani
