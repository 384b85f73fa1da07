/*
 * Builds bill lines for one class of the login year and prints demand letters from them. Create
 * checks the class, the month and the connection, then asks billing::create to write the lines for
 * the owner, which pairs this program's key with the login user. After that it lists the owner's
 * students. Print's load step reads the school header, the owner's students and lines, and the
 * city and treasurer of identity row 1, and dates the letters today; build turns these into the
 * letters. FormShow refreshes the class and month lists and shows what this owner built before.
 */
#include "admin/arrears/tftagihanpembayaranpersiswa.h"
#include "admin/arrears/arrearsreports.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "admin/reports/schoolidentity.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/lookupbox.h"
#include "common/report/reportbutton.h"
#include "database/dberror.h"
#include "database/studentstate.h"

#include <QCheckBox>
#include <QPushButton>
#include <memory>

namespace {

// A maximised window whose grid shows student number, name, class and the guardian's phone.
FeeListConfig billingConfig() {
    FeeListConfig c;
    c.maximised = true;
    c.objectName = QStringLiteral("ftagihanpembayaranpersiswa");
    c.heading = QStringLiteral("Tagihan Pembayaran Per Siswa");
    c.line = QStringLiteral("Digunakan Untuk Mencetak Seluruh Tagihan Pembayaran Per Siswa");
    c.columns = {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                 GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 260),
                 GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 160),
                 GridColumn::text(QStringLiteral("No. HP Wali"), QStringLiteral("nohpwali"), 130)};
    return c;
}

// What one print reads: the letters' addressees and lines, and who signs them where.
struct Letters {
    report::SchoolHeader school;
    QList<QSqlRecord> students;
    QList<QSqlRecord> lines;
    arrearsreports::LetterSigning signing;
};

} // namespace

// owner is set from the program key and the login user's code. Create, the student list and the
// print all read with it.
Tftagihanpembayaranpersiswa::Tftagihanpembayaranpersiswa(Tfmodul& modul, Session& session, QWidget* parent)
    : FeeListWindow(modul, session, billingConfig(), parent), classBox(new LookupBox(this)),
      monthBox(new LookupBox(this)),
      leaversBox(new QCheckBox(studentstate::chaseChoiceCaption(), this)), owner{billing::programKey(),
                                                                                 session.kodeuserlogin} {
    classBox->setObjectName(QStringLiteral("kelas"));
    classBox->bind(&modul.adoskelas, QStringLiteral("kode"), QStringLiteral("skelas"));
    classBox->setMinimumWidth(220);
    monthBox->setObjectName(QStringLiteral("bulan"));
    monthBox->bind(&modul.adobulan, QStringLiteral("kode"), QStringLiteral("bulan"));
    rows->add(QStringLiteral("Kelas :"), classBox);
    rows->add(QStringLiteral("Sampai Bulan :"), monthBox);
    leaversBox->setObjectName(QStringLiteral("cbkeluar"));
    rows->add(QString(), leaversBox);
    createButton = buttons->addButton(QStringLiteral("btncreate"), QStringLiteral("Create"));
    printButton = buttons->addButton(QStringLiteral("btnprint"), QStringLiteral("Print"));
    addCloseButton();
    // Only Create is connected here; Print is handled by the ReportButton below.
    connect(createButton, &QPushButton::clicked, this, &Tftagihanpembayaranpersiswa::create);

    // letters is shared by load, hasData and build, so build prints what the last load read.
    auto letters = std::make_shared<Letters>();
    report::PrintJob job;
    job.load = [this, letters] {
        db::Database& d = this->modul().Connection;
        letters->school = reports::schoolIdentity(d);
        letters->students = billing::students(d, owner);
        letters->lines = billing::lines(d, owner);
        // Only the identity row with kode 1 is read. When it is missing, city and treasurer stay
        // empty.
        const auto identity = db::queryRows(d, QStringLiteral("select kota, bendahara from tidentitas where kode=1"));
        letters->signing.city = identity.isEmpty() ? QString() : identity.first().value(0).toString().trimmed();
        letters->signing.treasurer = identity.isEmpty() ? QString() : identity.first().value(1).toString().trimmed();
        // The letters carry the date of the print, not the date Create ran.
        letters->signing.date = QDate::currentDate();
    };
    // Printing goes on only when the owner has at least one bill line. Listed students alone do
    // not count.
    job.hasData = [letters] { return !letters->lines.isEmpty(); };
    job.build = [letters] {
        return arrearsreports::suratTagihan(letters->school, letters->students, letters->lines, letters->signing);
    };
    print = new report::ReportButton(printButton, job);
}

void Tftagihanpembayaranpersiswa::FormShow() {
    guarded(this, [this] {
        modul().adoskelas.requery(modul().Connection, QStringLiteral("select * from qrkelas order by kode"));
        modul().adobulan.requery(modul().Connection, QStringLiteral("select * from tmbulan order by kode"));
        loadStudents(); // what this program built earlier, if anything
    });
    classBox->setFocus();
}

// Returns after focusing a box when the class name is blank or the month key is zero or below.
// Then it needs a live connection before anything is written.
void Tftagihanpembayaranpersiswa::create() {
    const QString skelas = classBox->text().trimmed();
    if (skelas.isEmpty()) {
        classBox->setFocus();
        return;
    }
    if (monthBox->key().toLongLong() <= 0) {
        monthBox->setFocus();
        return;
    }
    if (!connected())
        return;
    // Writes lines up to the chosen month for the login year. The checkbox bills leavers instead
    // of current members.
    guarded(this, [&] {
        billing::create(modul().Connection, owner,
                        {year(), skelas, monthBox->key().toLongLong(), leaversBox->isChecked()});
    });
    // The grid is reloaded after the write, so it shows the lines the owner now has.
    loadStudents();
}

// The grid lists the students of this owner's work rows.
void Tftagihanpembayaranpersiswa::loadStudents() {
    load(billing::studentsStatement(), billing::ownerParams(owner));
}
