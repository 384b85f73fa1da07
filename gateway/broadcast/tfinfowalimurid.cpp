/*
 * The guardians' notice window, built on BroadcastWindow. The grid lists qrdaftarsiswa rows of the
 * login year's current members together with the guardian's number. It has no tick column, so
 * every listed row is a recipient. send() lists again, gives each row the same text, and lets
 * onePerNumber drop repeated numbers before queueing.
 */
#include "gateway/broadcast/tfinfowalimurid.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QPlainTextEdit>

namespace lorvani {

namespace {
const QString kGuardianColumns =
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
    // kodeperiode=-1 matches nothing, so the grid opens empty but with its columns, until
    // "Tampilkan".
    guarded(this, [this] { db::RunQuery(guardians, m_db, kGuardianColumns + QStringLiteral("where kodeperiode=-1")); });
}

void Tfinfowalimurid::reload() {
    // qrdaftarsiswa holds current members of every year; a notice goes to this year's parents only.
    db::Params params;
    // Here the sub-select gives p.kode, the enrolment key, because it is compared with
    // kodeperiode, not with a student's kode.
    const QString sql = kGuardianColumns + QStringLiteral("where kodeperiode in (") +
                        currentMembers(QStringLiteral("p.kode"), m_year, classBox, params) +
                        QStringLiteral(") order by noinduk, kodeperiode");
    guarded(this, [&] { db::RunQuery(guardians, m_db, sql, params); });
}

void Tfinfowalimurid::send() {
    const QString text = noticeText(infoBox, QStringLiteral("Ketikan Dahulu Isi Pesan,\r\nYang Akan Dikirim Ke Siswa"));
    if (text.isEmpty())
        return;
    reload();
    // Every listed row gets the text, so a row without a number still yields a message.
    const QList<outbox::Message> messages = listedMessages(QStringLiteral("nohpwali"), [&](int) { return text; });
    // Brothers and sisters share their parents' number; the parents get the notice once.
    queue(onePerNumber(messages), QStringLiteral("Tidak ada wali murid yang bisa dikirimi SMS."));
}

} // namespace lorvani
