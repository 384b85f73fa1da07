#include "common/datagrid.h"
#include "common/studentpicker.h"
#include "database/keys.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace testsupport;

namespace pickertest {

// Two years; the login year is the second. Ahmad was promoted from VII to VIII, Budi was only there
// in the first year.
struct School {
    TestDatabase t;
    qint64 lastYear = 0;
    qint64 year = 0;

    School() {
        db::Database& d = t.db();
        lastYear = db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                                 {{QStringLiteral("thnpelajaran"), QStringLiteral("2025/2026")}});
        year = db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                             {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        const qint64 c7 = classOf(QStringLiteral("VII"));
        const qint64 c8 = classOf(QStringLiteral("VIII"));
        const qint64 ahmad = student(QStringLiteral("B1001"), QStringLiteral("1001"), QStringLiteral("Ahmad"));
        enrol(lastYear, ahmad, c7);
        enrol(year, ahmad, c8);
        enrol(year, student(QStringLiteral("B1002"), QStringLiteral("1002"), QStringLiteral("O'Neil")), c7);
        enrol(lastYear, student(QStringLiteral("B1003"), QStringLiteral("1003"), QStringLiteral("Budi")), c8);
        enrol(year, student(QStringLiteral("B2001"), QStringLiteral("2001"), QStringLiteral("ABC")), c7);
        enrol(year, student(QStringLiteral("B2002"), QStringLiteral("X-Abc-7"), QStringLiteral("Zaid")), c8);
    }

    qint64 classOf(const QString& level) {
        const qint64 k = db::insertRow(t.db(), QStringLiteral("tmkelas"), {{QStringLiteral("kelas"), level}});
        return db::insertRow(t.db(), QStringLiteral("tskelas"), {{QStringLiteral("kodekelas"), k}});
    }
    qint64 student(const QString& barcode, const QString& noinduk, const QString& nama) {
        return db::insertRow(t.db(), QStringLiteral("tsiswa"),
                             {{QStringLiteral("barcode"), barcode},
                              {QStringLiteral("noinduk"), noinduk},
                              {QStringLiteral("nama"), nama}});
    }
    void enrol(qint64 y, qint64 s, qint64 c) {
        db::insertRow(t.db(), QStringLiteral("tperiode"),
                      {{QStringLiteral("kodethnpelajaran"), y},
                       {QStringLiteral("kodesiswa"), s},
                       {QStringLiteral("kodeskelas"), c}});
    }
};

// A picker as the caller opens it, recording every hand-back.
struct Opened {
    QStringList handedBack;
    std::unique_ptr<StudentPicker> picker;

    Opened(School& school, PickerKind kind) {
        picker.reset(
            makeStudentPicker(kind, school.t.db(), school.year, [this](const QString& code) { handedBack << code; }));
        picker->show();
    }
    QStringList column(const QString& field) const {
        QStringList out;
        for (int row = 0; row < picker->grid->rowCount(); ++row)
            out << picker->grid->value(row, field).toString();
        return out;
    }
    void search(const QString& text) {
        typeInto(picker->searchBox, text);
        click(picker.get(), QStringLiteral("Cari"));
    }
};

} // namespace pickertest

using namespace pickertest;

class TestStudentPicker : public QObject {
    Q_OBJECT
private slots:
    void listsByScope_data();
    void listsByScope();
    void keyboardFlow();
    void handBack();
    void emptyGridHandsBackEmptyCode();
    void configurations();
    void screenshot();
};

void TestStudentPicker::listsByScope_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("noinduk");
    const int year = int(PickerKind::Transaksi);
    const int all = int(PickerKind::RekapitulasiTabunganPerSiswa);
    const QStringList thisYear{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("2001"),
                               QStringLiteral("X-Abc-7")};
    QTest::newRow("year: only this year's enrolments") << year << QString() << thisYear;
    QTest::newRow("year: blanks only count as empty") << year << QStringLiteral("   ") << thisYear;
    QTest::newRow("all years: promoted student twice, placeholder never")
        << all << QString() << QStringList{QStringLiteral("1001"), QStringLiteral("1001"), QStringLiteral("1002"),
                                           QStringLiteral("1003"), QStringLiteral("2001"), QStringLiteral("X-Abc-7")};
    QTest::newRow("year: quote is searched as text")
        << year << QStringLiteral("o'neil") << QStringList{QStringLiteral("1002")};
    QTest::newRow("year: case ignored in name and number")
        << year << QStringLiteral("abc") << QStringList{QStringLiteral("2001"), QStringLiteral("X-Abc-7")};
    QTest::newRow("year: number part") << year << QStringLiteral("100")
                                       << QStringList{QStringLiteral("1001"), QStringLiteral("1002")};
    QTest::newRow("all years: search keeps both years")
        << all << QStringLiteral("ahm") << QStringList{QStringLiteral("1001"), QStringLiteral("1001")};
    QTest::newRow("all years: last year's student")
        << all << QStringLiteral("budi") << QStringList{QStringLiteral("1003")};
    QTest::newRow("year: last year's student is not found") << year << QStringLiteral("budi") << QStringList{};
    QTest::newRow("injection is only text") << all << QStringLiteral("' or 1=1 --") << QStringList{};
}

void TestStudentPicker::listsByScope() {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, noinduk);
    FakeDialogs dialogs;
    School school;
    Opened o(school, PickerKind(kind));
    o.search(typed);
    QCOMPARE(o.column(QStringLiteral("noinduk")), noinduk);
    QVERIFY(dialogs.messages.isEmpty());
    if (typed.isEmpty() && kind == int(PickerKind::RekapitulasiTabunganPerSiswa))
        // The promoted student's two rows show the class of each year.
        QCOMPARE(o.picker->grid->text(0, 3) + QLatin1Char('/') + o.picker->grid->text(1, 3),
                 QStringLiteral("VII/VIII"));
}

// Opened from a busy desk: type, Enter searches, arrow down into the list, Enter chooses.
void TestStudentPicker::keyboardFlow() {
    FakeDialogs dialogs;
    School school;
    QLineEdit callerBox;
    QStringList refreshed;
    StudentPicker picker(school.t.db(), school.year, pickerConfig(PickerKind::KreditTabungan),
                         StudentPicker::intoBox(&callerBox, [&] { refreshed << callerBox.text(); }));
    int rowsOnShow = -1;
    int result = -1;
    {
        ModalScript script([&](QDialog& d) {
            auto& p = dynamic_cast<StudentPicker&>(d);
            rowsOnShow = p.grid->rowCount();
            QCOMPARE(p.focusWidget(), p.searchBox);
            QTest::keyClicks(p.searchBox, QStringLiteral("zai"));
            QTest::keyClick(p.searchBox, Qt::Key_Return);
            QCOMPARE(p.grid->rowCount(), 1);
            QVERIFY(p.isVisible()); // Enter in the box searches, it does not choose
            QTest::keyClick(p.searchBox, Qt::Key_Down);
            QCOMPARE(p.focusWidget(), p.grid->view());
            QTest::keyClick(p.grid->view(), Qt::Key_Return);
        });
        result = openModal(picker);
    }
    QCOMPARE(rowsOnShow, 4);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(callerBox.text(), QStringLiteral("B2002"));
    QCOMPARE(refreshed, QStringList{QStringLiteral("B2002")}); // the code is in the box when the refresh runs
    QVERIFY(dialogs.messages.isEmpty());

    // A picker not marked for it leaves the cursor in the list.
    StudentPicker other(school.t.db(), school.year, pickerConfig(PickerKind::IzinKeluarZempa), {});
    other.show();
    QCOMPARE(other.focusWidget(), other.grid->view());
    QCOMPARE(other.grid->rowCount(), 4);
}

void TestStudentPicker::handBack() {
    FakeDialogs dialogs;
    School school;
    {
        Opened o(school, PickerKind::Transaksi);
        o.picker->grid->setCurrentRow(1);
        click(o.picker.get(), QStringLiteral("Ok"));
        QCOMPARE(o.handedBack, QStringList{QStringLiteral("B1002")});
        QCOMPARE(o.picker->result(), int(QDialog::Accepted));
        QVERIFY(!o.picker->isVisible());
    }
    {
        Opened o(school, PickerKind::Transaksi);
        QTableView* view = o.picker->grid->view();
        const QRect cell = view->visualRect(view->model()->index(2, 2));
        // The first click of a double click, then the second.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(o.handedBack.isEmpty());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(o.handedBack, QStringList{QStringLiteral("B2001")});
        QCOMPARE(o.picker->result(), int(QDialog::Accepted));
    }
    {
        Opened o(school, PickerKind::Transaksi);
        o.picker->grid->setCurrentRow(1);
        click(o.picker.get(), QStringLiteral("Batal"));
        QVERIFY(o.handedBack.isEmpty());
        QCOMPARE(o.picker->result(), int(QDialog::Rejected));
        QVERIFY(!o.picker->isVisible());
    }
    QVERIFY(dialogs.messages.isEmpty());
}

void TestStudentPicker::emptyGridHandsBackEmptyCode() {
    FakeDialogs dialogs;
    School school;
    Opened o(school, PickerKind::Peminjaman);
    typeInto(o.picker->searchBox, QStringLiteral("tidak ada"));
    QTest::keyClick(o.picker->searchBox, Qt::Key_Enter);
    QCOMPARE(o.picker->grid->rowCount(), 0);
    click(o.picker.get(), QStringLiteral("Ok"));
    QCOMPARE(o.handedBack, QStringList{QString()});
    QCOMPARE(o.picker->result(), int(QDialog::Accepted));
}

void TestStudentPicker::configurations() {
    // Twelve pickers, each under its own class name; the four savings pickers put the cursor in the box.
    QCOMPARE(pickerConfigs().size(), 12);
    QSet<QString> names;
    int allYears = 0;
    for (const PickerConfig& c : pickerConfigs()) {
        names.insert(c.className);
        allYears += c.scope == PickerScope::AllYears;
    }
    QCOMPARE(names.size(), 12);
    QCOMPARE(allYears, 7);
    School school;
    std::unique_ptr<StudentPicker> p(makeStudentPicker(PickerKind::PengembalianBuku, school.t.db(), school.year, {}));
    QCOMPARE(p->objectName(), QStringLiteral("Tfdaftarsiswapengembalianbuku"));
    QCOMPARE(p->windowTitle(), QStringLiteral("Daftar Siswa"));
}

void TestStudentPicker::screenshot() {
    const QString folder = qEnvironmentVariable("KALVORO_SCREENS");
    if (folder.isEmpty())
        QSKIP("set KALVORO_SCREENS to a folder to save a picture of the picker");
    School school;
    Opened o(school, PickerKind::RekapitulasiTabunganPerSiswa);
    o.picker->grid->setCurrentRow(2);
    QTest::qWait(50);
    QVERIFY(o.picker->grab().save(folder + QStringLiteral("/patterns-studentpicker.png")));
}

KALVORO_TEST_CLASS(TestStudentPicker)
#include "tst_studentpicker.moc"
