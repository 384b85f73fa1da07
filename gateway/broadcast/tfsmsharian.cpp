/*
 * Sends today's attendance of one class to the parents. reload() stamps m_day with today's date
 * and lists the qrabsensisiswa rows of that day whose m matches the chosen radio button. send()
 * lists again and turns each row into text through attendanceText. Rows it cannot put into words
 * get empty text and so no message. Clicking either radio button lists again straight away.
 */
#include "gateway/broadcast/tfsmsharian.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace lorvani {

namespace {
const QString kAttendanceColumns =
    QStringLiteral("select kode, noinduk, nama, nohpwali, m, s, i, a from public.qrabsensisiswa ");
}

QString attendanceText(const QString& name, const QDate& day, int m, int s, int i, int a) {
    // A fixed day form: the computer's regional format would reach parents as whatever it happens to be.
    const QString start = QStringLiteral("Ananda ") + name + QStringLiteral(" hari ini tanggal ") +
                          day.toString(QStringLiteral("dd/MM/yyyy"));
    // Present wins whatever the other flags hold: m=1 with a=1 still gives "masuk".
    if (m == 1)
        return start + QStringLiteral(" masuk");
    // Each reason needs exactly one flag at 1 and the others at 0. For example, a=1 with i=1, or
    // a=2, falls through to the empty result.
    if (a == 1 && i == 0 && s == 0)
        return start + QStringLiteral(" tidak masuk karena Alpha");
    if (a == 0 && i == 1 && s == 0)
        return start + QStringLiteral(" tidak masuk karena Izin");
    if (a == 0 && i == 0 && s == 1)
        return start + QStringLiteral(" tidak masuk karena Sakit");
    return QString();
}

Tfsmsharian::Tfsmsharian(db::Database& database, OutboxSender* sender, QWidget* parent)
    : BroadcastWindow(database, sender, QStringLiteral("fsmsharian"), QStringLiteral("SMS Absensi Harian"),
                      QStringLiteral("Digunakan Untuk Pemberitahuan Ke Ortu"), parent),
      classBox(addClassBox()), presentChoice(new QRadioButton(QStringLiteral("Masuk"), this)),
      absentChoice(new QRadioButton(QStringLiteral("Tidak Masuk"), this)) {
    presentChoice->setObjectName(QStringLiteral("rbmasuk"));
    absentChoice->setObjectName(QStringLiteral("rbtidakmasuk"));
    // "Masuk" is chosen at the start, so the first listing shows those present.
    presentChoice->setChecked(true);
    auto* choices = new QWidget(this);
    auto* choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    choiceRow->addWidget(presentChoice);
    choiceRow->addWidget(absentChoice);
    choiceRow->addStretch(1);
    rows->addWide(choices);
    grid->setObjectName(QStringLiteral("cxGridabsensi"));
    grid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 100),
                      GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 260),
                      GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohpwali"), 130)});
    grid->setModel(&attendance);
    connect(presentChoice, &QRadioButton::clicked, this, &Tfsmsharian::reload);
    connect(absentChoice, &QRadioButton::clicked, this, &Tfsmsharian::reload);
    guarded(this, [this] { db::RunQuery(attendance, m_db, kAttendanceColumns + QStringLiteral("where kode=-1")); });
}

void Tfsmsharian::reload() {
    // The date is taken again at every listing. Because send() lists again first, the date in the
    // text always matches the day the rows were read for.
    m_day = QDate::currentDate();
    // Without a class the list stays empty: a whole school's attendance is not sent by mistake.
    guarded(this, [this] {
        db::RunQuery(attendance, m_db,
                     kAttendanceColumns +
                         QStringLiteral("where kodeperiode<>0 and tgl=:t and coalesce(m, 0)=:m "
                                        "and kodeperiode in (select kode from public.tperiode "
                                        "where kodeskelas=:c and kodeskelas<>0) order by noinduk, kode"),
                     {{QStringLiteral("t"), m_day},
                      {QStringLiteral("m"), presentChoice->isChecked() ? 1 : 0},
                      {QStringLiteral("c"), classBox->key().toLongLong()}});
    });
}

void Tfsmsharian::send() {
    // With no class chosen, only the focus moves to the class box; no message is shown.
    if (classBox->key().toLongLong() == 0) {
        classBox->setFocus();
        return;
    }
    reload();
    const QList<outbox::Message> messages = listedMessages(QStringLiteral("nohpwali"), [&](int row) {
        // A null flag reads as 0, so a row with no reason recorded gets no message unless m is 1.
        const auto flag = [&](const char* field) { return grid->value(row, QLatin1String(field)).toInt(); };
        return attendanceText(grid->value(row, QStringLiteral("nama")).toString(), m_day, flag("m"), flag("s"),
                              flag("i"), flag("a"));
    });
    queue(messages, QStringLiteral("Tidak ada absensi hari ini yang bisa dikirim ke orang tua."));
}

} // namespace lorvani
