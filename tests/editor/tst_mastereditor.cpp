#include "admin/core/tfmthnpelajaran.h"
#include "common/datagrid.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/editor/editorhelpers.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QTest>

using namespace testsupport;
using namespace editortest;

namespace mastereditortest {

qint64 addYear(db::Database& d, const QString& name) {
    return db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                         {{QStringLiteral("thnpelajaran"), name}, {QStringLiteral("isdelete"), false}});
}

QLineEdit* yearBox(MasterEditor& w) {
    return static_cast<QLineEdit*>(w.input(QStringLiteral("thnpelajaran")));
}

QStringList listed(MasterEditor& w) {
    QStringList names;
    for (int row = 0; row < w.grid->rowCount(); ++row)
        names << w.grid->value(row, QStringLiteral("thnpelajaran")).toString();
    return names;
}

} // namespace mastereditortest

using namespace mastereditortest;

class MasterEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setButtonsFollowsTheState_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("expected");
        const auto closed = int(MasterEditor::State::Closed);
        const auto browsing = int(MasterEditor::State::Browsing);
        QTest::newRow("closed") << 2 << "lose connection" << closed
                                << "panel:0 grid:0 tambah:VD edit:VD simpan:H batal:H hapus:VD keluar:VE";
        QTest::newRow("browsing, empty list")
            << 0 << "" << browsing << "panel:0 grid:1 tambah:VE edit:VD simpan:H batal:H hapus:VD keluar:VE";
        QTest::newRow("browsing with rows")
            << 2 << "" << browsing << "panel:0 grid:1 tambah:VE edit:VE simpan:H batal:H hapus:VE keluar:VE";
        QTest::newRow("inserting") << 2 << "Tambah" << int(MasterEditor::State::Inserting)
                                   << "panel:1 grid:0 tambah:H edit:H simpan:VE batal:VE hapus:H keluar:H";
        QTest::newRow("inserting into an empty list")
            << 0 << "Tambah" << int(MasterEditor::State::Inserting)
            << "panel:1 grid:0 tambah:H edit:H simpan:VE batal:VE hapus:H keluar:H";
        QTest::newRow("editing") << 2 << "Edit" << int(MasterEditor::State::Editing)
                                 << "panel:1 grid:0 tambah:H edit:H simpan:VE batal:VE hapus:H keluar:H";
        QTest::newRow("back to browsing after Batal")
            << 2 << "Edit,Batal" << browsing << "panel:0 grid:1 tambah:VE edit:VE simpan:H batal:H hapus:VE keluar:VE";
    }

    void setButtonsFollowsTheState() {
        QFETCH(int, rows);
        QFETCH(QString, action);
        QFETCH(int, state);
        QFETCH(QString, expected);
        FakeDialogs dialogs;
        TestDatabase t;
        for (int i = 0; i < rows; ++i)
            addYear(t.db(), QStringLiteral("20%1/20%2").arg(20 + i).arg(21 + i));
        Tfmthnpelajaran w(t.db());
        if (action == QLatin1String("lose connection"))
            t.db().close();
        w.show();
        for (const QString& step : action.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (step != QLatin1String("lose connection"))
                click(&w, step);
        QCOMPARE(int(w.state()), state);
        QCOMPARE(buttonStates(w), expected);
        if (state == int(MasterEditor::State::Closed))
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Koneksi ke server Terputus!")});
        else
            QVERIFY(dialogs.messages.isEmpty());
    }

    void addingAskesForTheRequiredBoxAndStoresTheRow() {
        FakeDialogs dialogs;
        TestDatabase t;
        Tfmthnpelajaran w(t.db());
        w.show();
        click(&w, QStringLiteral("Tambah"));
        QVERIFY(w.isnew);
        QCOMPARE(w.focusWidget(), yearBox(w));
        QCOMPARE(yearBox(w)->maxLength(), 60); // the column's declared length
        typeInto(yearBox(w), QStringLiteral("   "));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Isikan Dahulu Thn pelajaran")});
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")), 0);

        typeInto(yearBox(w), QStringLiteral(" 2026/2027 "));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(listed(w), QStringList{QStringLiteral("2026/2027")});
        // The first row of an empty table gets key 1 and the flag the lists filter on.
        const auto stored = db::queryRows(t.db(), QStringLiteral("select kode, thnpelajaran, isdelete from "
                                                                 "tmthnpelajaran where kode<>0"));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value(0).toLongLong(), 1);
        QCOMPARE(stored.first().value(1).toString(), QStringLiteral("2026/2027"));
        QCOMPARE(stored.first().value(2).toBool(), false);
    }

    void enterOnARowEditsIt() {
        FakeDialogs dialogs;
        TestDatabase t;
        addYear(t.db(), QStringLiteral("2025/2026"));
        const qint64 second = addYear(t.db(), QStringLiteral("2026/2027"));
        Tfmthnpelajaran w(t.db());
        w.show();
        w.grid->setCurrentRow(1);
        QTest::keyClick(w.grid->view(), Qt::Key_Return);
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        QVERIFY(!w.isnew);
        QCOMPARE(yearBox(w)->text(), QStringLiteral("2026/2027"));

        // Batal drops what was typed.
        typeInto(yearBox(w), QStringLiteral("salah"));
        click(&w, QStringLiteral("Batal"));
        QCOMPARE(listed(w), (QStringList{QStringLiteral("2025/2026"), QStringLiteral("2026/2027")}));

        QWidget* rows = w.grid->view()->viewport();
        const QPoint second_row = w.grid->view()->visualRect(w.grid->view()->model()->index(1, 1)).center();
        QTest::mouseClick(rows, Qt::LeftButton, {}, second_row);
        QTest::mouseDClick(rows, Qt::LeftButton, {}, second_row);
        QCOMPARE(w.state(), MasterEditor::State::Editing);
        typeInto(yearBox(w), QStringLiteral("2026/2027 Genap"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select thnpelajaran from tmthnpelajaran where kode=:k"),
                                {{QStringLiteral("k"), second}})
                     .toString(),
                 QStringLiteral("2026/2027 Genap"));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")), 2);
        // The saved row stays the current one.
        QCOMPARE(w.currentKey(), second);
        QVERIFY(dialogs.messages.isEmpty());
    }

    void deletingTheLastRowAsksFirstAndEmptiesTheList() {
        FakeDialogs dialogs;
        TestDatabase t;
        addYear(t.db(), QStringLiteral("2026/2027"));
        Tfmthnpelajaran w(t.db());
        w.show();
        dialogs.answers = {false};
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(listed(w).size(), 1);
        click(&w, QStringLiteral("Hapus"));
        QCOMPARE(dialogs.texts(QStringLiteral("confirm")),
                 (QStringList{QStringLiteral("Anda Ingin Hapus Data?"), QStringLiteral("Anda Ingin Hapus Data?")}));
        QCOMPARE(count(t.db(), QStringLiteral("select count(*) from tmthnpelajaran where kode<>0")), 0);
        QVERIFY(listed(w).isEmpty());
        QCOMPARE(buttonStates(w),
                 QStringLiteral("panel:0 grid:1 tambah:VE edit:VD simpan:H batal:H hapus:VD keluar:VE"));
    }

    void lostConnectionClosesTheList() {
        FakeDialogs dialogs;
        TestDatabase t;
        addYear(t.db(), QStringLiteral("2026/2027"));
        Tfmthnpelajaran w(t.db());
        w.show();
        click(&w, QStringLiteral("Edit"));
        killConnection(t, t.db());
        typeInto(yearBox(w), QStringLiteral("2027/2028"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Koneksi ke server Terputus!")});
        QCOMPARE(w.state(), MasterEditor::State::Closed);
        QCOMPARE(w.grid->rowCount(), 0);
        QCOMPARE(buttonStates(w),
                 QStringLiteral("panel:0 grid:0 tambah:VD edit:VD simpan:H batal:H hapus:VD keluar:VE"));
    }

    void failedSaveKeepsTheRowInInsert() {
        FakeDialogs dialogs;
        TestDatabase t;
        db::RunCommand(t.db(),
                       QStringLiteral("alter table tmthnpelajaran add constraint no_x check (thnpelajaran<>'X')"));
        Tfmthnpelajaran w(t.db());
        w.show();
        click(&w, QStringLiteral("Tambah"));
        typeInto(yearBox(w), QStringLiteral("X"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
        QVERIFY(dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("no_x")));
        QCOMPARE(w.state(), MasterEditor::State::Inserting);
        QCOMPARE(yearBox(w)->text(), QStringLiteral("X"));
        typeInto(yearBox(w), QStringLiteral("2026/2027"));
        click(&w, QStringLiteral("Simpan"));
        QCOMPARE(w.state(), MasterEditor::State::Browsing);
        QCOMPARE(listed(w), QStringList{QStringLiteral("2026/2027")});
    }

    void aButtonShownWithoutActionDoesNothing() {
        FakeDialogs dialogs;
        TestDatabase t;
        addYear(t.db(), QStringLiteral("2026/2027"));
        editor::Config config = editor::catalogueConfig(Tfmthnpelajaran::catalogue());
        config.hapus = editor::ButtonUse::ShownOnly;
        config.tambah = editor::ButtonUse::Absent;
        MasterEditor w(t.db(), config);
        w.show();
        QVERIFY(!w.btntambah->isVisible());
        QVERIFY(w.btnhapus->isVisible() && w.btnhapus->isEnabled());
        click(&w, QStringLiteral("Hapus"));
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(listed(w).size(), 1);
    }
};

KALVORO_TEST_CLASS(MasterEditorTest)
#include "tst_mastereditor.moc"
