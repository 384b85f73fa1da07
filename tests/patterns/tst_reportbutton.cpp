/*
 * Tests ReportButton through ListWindow, a small window that fills a PrintJob in four parts. load
 * runs the student query into the window's model and counts its calls, and hasData asks whether
 * there are rows. emptyMessage is the window's own text, and build turns the model into a
 * one-table report. Pressing Cetak or calling print() runs load first. The tests check that each
 * press reloads and previews only the fresh rows, that an empty result gives a message instead of
 * a preview, and that a query error shows one error dialog and no preview.
 */
#include "common/dialogs.h"
#include "common/report/reportbutton.h"
#include "common/report/reportpreview.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>
#include <QVBoxLayout>
#include <variant>

using namespace testsupport;

namespace reportbuttontest {

// A window with a student list and its "Cetak" button, as the printing windows are built.
struct ListWindow : QWidget {
    db::Database& database;
    QSqlQueryModel adoview;
    QPushButton* btncetak;
    report::ReportButton* printer;
    // Counts load calls, so a test can tell a reload from reuse of old rows.
    int loads = 0;

    ListWindow(db::Database& d, const QString& sql, const QString& emptyMessage) : database(d) {
        setObjectName(QStringLiteral("fdaftar"));
        btncetak = new QPushButton(QStringLiteral("Cetak"), this);
        (new QVBoxLayout(this))->addWidget(btncetak);
        report::PrintJob job;
        // sql is captured by value, so the job keeps its own copy of the query text.
        job.load = [this, sql] {
            ++loads;
            db::RunQuery(adoview, database, sql);
        };
        // No rows means nothing to print, and the button then shows a message instead of building.
        job.hasData = [this] { return adoview.rowCount() > 0; };
        job.emptyMessage = emptyMessage;
        job.build = [this] {
            report::Report r;
            r.title = QStringLiteral("DAFTAR SISWA");
            auto& table =
                r.section().addTable({report::Column::rowNumber(), report::Column::text(QStringLiteral("Nama"))});
            for (int row = 0; row < adoview.rowCount(); ++row)
                table.addRow({adoview.record(row).value(QStringLiteral("nama"))});
            return r;
        };
        printer = new report::ReportButton(btncetak, job);
    }
};

// Rows with kode 0 are left out, and the rest are sorted by name.
const QString kStudents = QStringLiteral("select nama from tsiswa where kode<>0 order by nama");

void addStudent(db::Database& d, const QString& nama) {
    db::insertRow(d, QStringLiteral("tsiswa"), {{QStringLiteral("nama"), nama}});
}

// The names in the previewed report's table.
QStringList previewedNames(const ReportPreview& preview) {
    QStringList names;
    // Only the first section is read, and each table row contributes its last cell, the name
    // column.
    for (const report::Block& block : preview.definition().sections().front().blocks)
        if (const auto* table = std::get_if<report::Table>(&block))
            for (const QVariantList& row : table->rows)
                names << row.last().toString();
    return names;
}

} // namespace reportbuttontest

using namespace reportbuttontest;

class TestReportButton : public QObject {
    Q_OBJECT
private slots:
    void previewsAFreshReportEachTime();
    void nothingToPrint();
    void databaseErrorShowsNoPreview();
};

void TestReportButton::previewsAFreshReportEachTime() {
    FakeDialogs dialogs;
    TestDatabase t;
    addStudent(t.db(), QStringLiteral("Ahmad"));
    ListWindow w(t.db(), kStudents, QStringLiteral("Data Tidak Ada"));
    w.show();

    QList<QStringList> previews;
    // Runs for each preview opened: it checks the preview belongs to the window and has one page,
    // then records its names.
    ModalScript script([&](QDialog& d) {
        auto& preview = dynamic_cast<ReportPreview&>(d);
        QCOMPARE(preview.parentWidget(), &w);
        QCOMPARE(preview.pageCount(), 1);
        previews << previewedNames(preview);
    });
    click(&w, QStringLiteral("Cetak"));
    addStudent(t.db(), QStringLiteral("Budi"));
    // This second press comes after a second student was added, so a reload has to show both
    // names.
    click(&w, QStringLiteral("Cetak"));

    // Each press reads the data again and prints only that: nothing of the first report remains.
    QCOMPARE(w.loads, 2);
    QCOMPARE(previews,
             (QList<QStringList>{{QStringLiteral("Ahmad")}, {QStringLiteral("Ahmad"), QStringLiteral("Budi")}}));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestReportButton::nothingToPrint() {
    FakeDialogs dialogs;
    TestDatabase t;
    int previews = 0;
    ModalScript script([&](QDialog&) { ++previews; });

    ListWindow told(t.db(), kStudents, QStringLiteral("Data Tidak Ada"));
    // With no students the load finds no rows, so print returns NothingToPrint and shows the
    // window's own message as information.
    QCOMPARE(told.printer->print(), report::PrintOutcome::NothingToPrint);
    QCOMPARE(dialogs.texts(QStringLiteral("information")), QStringList{QStringLiteral("Data Tidak Ada")});

    // A window without its own message still says why: a press never passes in silence.
    dialogs.clear();
    ListWindow silent(t.db(), kStudents, QString());
    QCOMPARE(silent.printer->print(), report::PrintOutcome::NothingToPrint);
    // An empty emptyMessage falls back to the shared kNothingToPrint text, shown as a warning
    // rather than information.
    QCOMPARE(dialogs.texts(QStringLiteral("warning")), QStringList{report::kNothingToPrint});
    // load still ran once before the empty check.
    QCOMPARE(silent.loads, 1);
    QCOMPARE(previews, 0);
}

void TestReportButton::databaseErrorShowsNoPreview() {
    FakeDialogs dialogs;
    TestDatabase t;
    int previews = 0;
    ModalScript script([&](QDialog&) { ++previews; });
    // The query names a table that does not exist, so load fails inside the database call.
    ListWindow w(t.db(), QStringLiteral("select nama from tidakada"), QStringLiteral("Data Tidak Ada"));
    QCOMPARE(w.printer->print(), report::PrintOutcome::Failed);
    QCOMPARE(previews, 0);
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    // The error text carries the database message naming the missing table, and no information
    // dialog follows it.
    QVERIFY(dialogs.texts(QStringLiteral("error")).first().contains(QStringLiteral("tidakada")));
    QVERIFY(dialogs.texts(QStringLiteral("information")).isEmpty());
}

KALVORO_TEST_CLASS(TestReportButton)
#include "tst_reportbutton.moc"
