/*
 * The students' notice window, built on BroadcastWindow. Its class box and info box come from the
 * base helpers. The grid shows tsiswa rows whose kode is among the login year's current members,
 * and each "SMS" tick is stored through saveMark. send() lists again before building messages, so
 * the text goes only to rows ticked in the database at that moment. Unticked rows get empty text
 * and so get no message.
 */
#include "gateway/broadcast/tfinfosiswa.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace lorvani {

Tfinfosiswa::Tfinfosiswa(db::Database& database, OutboxSender* sender, qint64 year, QWidget* parent)
    : BroadcastWindow(database, sender, QStringLiteral("finfosiswa"), QStringLiteral("SMS Info Siswa"),
                      QStringLiteral("Digunakan Untuk Pemberitahuan Ke Siswa"), parent),
      classBox(addClassBox()), infoBox(addInfoBox()), allBox(new QCheckBox(QStringLiteral("Semua"), this)),
      m_year(year) {
    allBox->setObjectName(QStringLiteral("cbsemua"));
    rows->addWide(allBox);
    grid->setObjectName(QStringLiteral("cxGridsiswa"));
    grid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 100),
                      GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 260),
                      GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohp"), 130),
                      GridColumn::tick(QStringLiteral("SMS"), QStringLiteral("iskirim"), 50)});
    grid->setModel(&students);
    grid->setTickHandler(QStringLiteral("iskirim"),
                         [this](int row, bool value) { return saveMark(QStringLiteral("tsiswa"), row, value); });
    connect(allBox, &QCheckBox::clicked, this, &Tfinfosiswa::markAll);
    // Opens with an empty list until "Tampilkan".
    guarded(this, [this] {
        // kode=-1 matches no row, but the model still gets the statement's columns, so the grid's
        // fields exist before the first listing.
        db::RunQuery(students, m_db,
                     QStringLiteral("select kode, noinduk, nama, nohp, iskirim from public.tsiswa "
                                    "where kode=-1"));
    });
}

void Tfinfosiswa::reload() {
    // Current members of the login year only: former students and last year's leavers are not told.
    db::Params params;
    // currentMembers appends its values to params, so this statement must run with that same
    // params.
    const QString sql = QStringLiteral("select s.kode, s.noinduk, s.nama, s.nohp, s.iskirim from public.tsiswa s "
                                       "where s.kode in (") +
                        currentMembers(QStringLiteral("p.kodesiswa"), m_year, classBox, params) +
                        QStringLiteral(") order by s.noinduk, s.kode");
    guarded(this, [&] { db::RunQuery(students, m_db, sql, params); });
}

void Tfinfosiswa::markAll(bool value) {
    guarded(this, [&] {
        db::RunCommand(m_db, QStringLiteral("update public.tsiswa set iskirim=:v"), {{QStringLiteral("v"), value}});
    });
    // Listed again so the grid shows the marks just written. The class choice limits only this
    // listing; the update above touched every student.
    reload();
}

void Tfinfosiswa::send() {
    const QString text = noticeText(infoBox, QStringLiteral("Ketikan Dahulu Isi Pesan,\r\nYang Akan Dikirim Ke Siswa"));
    if (text.isEmpty())
        return;
    // Listed again so the ticks sent to are the ones stored now.
    reload();
    // Rows left unticked give empty text and get no message; when none are ticked, queue shows the
    // "no student" notice instead.
    queue(listedMessages(
              QStringLiteral("nohp"),
              [&](int row) { return grid->value(row, QStringLiteral("iskirim")).toBool() ? text : QString(); }),
          QStringLiteral("Tidak ada siswa yang dipilih untuk dikirimi SMS."));
}

} // namespace lorvani
