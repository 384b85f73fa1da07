/*
 * Tests the audit trail kept in taudit, from desk actions down to the database rules behind it.
 * The main test drives real windows through a ModalScript callback that acts on each modal dialog
 * by its type. FakeDialogs answers confirmations and collects message texts, and FakeFiles
 * supplies the export path. The other tests work on a bare TestDatabase connection: they cover
 * hidden password columns, the set_audit_identity function, the superuser notice and the
 * privileges refused to the program role. Order matters in the main test: the last audit key is
 * read before any action, direct writes happen between the two ribbon triggers, and the exported
 * PDF is read only after the log window has closed.
 */
#include "admin/audit/auditwindows.h"
#include "admin/audit/tflogaudit.h"
#include "admin/fees/feewindows.h"
#include "admin/fees/tftransaksibulanan.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "database/dberror.h"
#include "database/roles.h"
#include "tests/fees/paymentschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/testmain.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Runs the external pdftotext tool in layout mode with "-" so the text goes to stdout, then waits
// up to QProcess's default timeout. If the tool is missing or fails, the result is empty, and the
// containment checks below then fail while printing that text.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// QJsonDocument::object() returns an empty object for invalid or non-object JSON, so a missing key
// simply reads as absent.
QJsonObject json(const QVariant& v) {
    return QJsonDocument::fromJson(v.toString().toUtf8()).object();
}

// Both window sets are needed so that the ribbon offers Tftransaksipembayaran and Tflogaudit.
void registerWindows(WindowRegistry& registry) {
    registerFeeWindows(registry);
    registerAuditWindows(registry);
}

} // namespace

class AuditTest : public QObject {
    Q_OBJECT
private slots:
    // A cashier pays July at the desk and takes it back with "Batal"; the same desk's connection then
    // records a savings withdrawal, changes a tariff and a mark. Every change names the logged-in user
    // and this workstation with the right values; a save that changes nothing leaves no row. "Log Audit"
    // finds the rows by user, table and text and prints them.
    void changesAtTheDeskAreAudited() {
        // FakeDialogs must outlive the whole script, because its answers are set inside the
        // payment dialog and its texts are read in the log dialog.
        FakeDialogs dialogs;
        Desk desk{registerWindows};
        paymenttest::FeeSchool school{desk.t.db(), desk.year};
        const qint64 ahmad =
            school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
        useraccounts::createUser(desk.t.db(), QStringLiteral("KASIR"), QStringLiteral("Siti Kasir"),
                                 QStringLiteral("k"));
        // The login uses lowercase while the user was created as KASIR; the audit rows are still
        // expected to name KASIR, the stored spelling.
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        QVERIFY(desk.w->session.loggedIn);
        // Direct writes go through the desk's own connection, so they carry the logged-in
        // session's audit identity.
        db::Database& d = desk.modul.Connection;
        // The school was set up outside the programs: those rows name the database role.
        QCOMPARE(db::queryValue(d, QStringLiteral("select string_agg(distinct pengguna, ',') from taudit")).toString(),
                 programUser());
        // Taking the highest audit key now separates the rows made during setup from those made by
        // this test, which the query later selects with kode > setUp.
        const qint64 setUp = db::queryValue(d, QStringLiteral("select max(kode) from taudit")).toLongLong();

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("audit.pdf"));
        // The callback runs for each modal dialog in turn. The payment window opens
        // Tftransaksibulanan through its "Transaksi Bulanan" button, and Print in the log window
        // opens ReportPreview.
        ModalScript script([&](QDialog& dialog) {
            if (auto* m = qobject_cast<Tftransaksibulanan*>(&dialog)) {
                m->typeBox->setText(QStringLiteral("SPP"));
                m->monthBox->setText(QStringLiteral("Juli"));
                typeInto(m->amountBox, QStringLiteral("350000"));
                typeInto(m->discountBox, QStringLiteral("0"));
                click(m, QStringLiteral("Bayar"));
                click(m, QStringLiteral("Keluar"));
            } else if (auto* w = qobject_cast<Tftransaksipembayaran*>(&dialog)) {
                typeInto(w->barcodeBox, QStringLiteral("S001"));
                QTest::keyClick(w->barcodeBox, Qt::Key_Return);
                click(w, QStringLiteral("Transaksi Bulanan"));
                QCOMPARE(w->paymentGrid->rowCount(), 1);
                w->paymentGrid->setCurrentRow(0);
                // The answer has to be queued before Batal is clicked, because the cancellation
                // asks for confirmation and would otherwise get no answer.
                dialogs.answers = {true};
                click(w, QStringLiteral("Batal"));
                QCOMPARE(w->paymentGrid->rowCount(), 0);
                click(w, QStringLiteral("Keluar"));
            } else if (auto* log = qobject_cast<Tflogaudit*>(&dialog)) {
                // A start date of yesterday covers every row written during this run.
                log->fromBox->setDate(QDate::currentDate().addDays(-1));
                typeInto(log->userBox, QStringLiteral("kasir"));
                click(log, QStringLiteral("Tampilkan"));
                QVERIFY(log->grid->rowCount() >= 8);
                // The table box stores table names as item data, so findData selects an entry by
                // name rather than by position.
                log->tableBox->setCurrentIndex(log->tableBox->findData(QStringLiteral("ttabungan")));
                click(log, QStringLiteral("Tampilkan"));
                // The withdrawal was inserted and then deleted. Because row 0 is the DELETE, the
                // later change is listed first.
                QCOMPARE(log->grid->rowCount(), 2);
                QCOMPARE(log->grid->value(0, QStringLiteral("aksi")).toString(), QStringLiteral("DELETE"));
                QVERIFY(
                    log->grid->value(0, QStringLiteral("sebelum")).toString().contains(QStringLiteral("kredit=25000")));
                // For a change only what changed is shown, before and after side by side.
                log->tableBox->setCurrentIndex(log->tableBox->findData(QStringLiteral("tspembayaran")));
                click(log, QStringLiteral("Tampilkan"));
                QCOMPARE(log->grid->rowCount(), 1);
                QCOMPARE(log->grid->value(0, QStringLiteral("sebelum")).toString(), QStringLiteral("besar=200000"));
                QCOMPARE(log->grid->value(0, QStringLiteral("sesudah")).toString(), QStringLiteral("besar=225000"));
                // A quote in the search is data; a user who changed nothing finds nothing.
                log->tableBox->setCurrentIndex(0);
                typeInto(log->textBox, QStringLiteral("O'Brien"));
                click(log, QStringLiteral("Tampilkan"));
                QCOMPARE(log->grid->rowCount(), 0);
                typeInto(log->textBox, QString());
                typeInto(log->userBox, QStringLiteral("admin"));
                click(log, QStringLiteral("Tampilkan"));
                QCOMPARE(log->grid->rowCount(), 0);
                // Reversed dates are refused with a message.
                log->fromBox->setDate(QDate::currentDate().addDays(1));
                click(log, QStringLiteral("Tampilkan"));
                QCOMPARE(dialogs.texts().last(), QStringLiteral("Tanggal Awal Melebihi Tanggal Akhir"));
                log->fromBox->setDate(QDate::currentDate());
                typeInto(log->userBox, QStringLiteral("kasir"));
                log->tableBox->setCurrentIndex(log->tableBox->findData(QStringLiteral("tnilai")));
                click(log, QStringLiteral("Tampilkan"));
                QCOMPARE(log->grid->rowCount(), 2); // the mark entered and changed; the empty save is not there
                // A screenshot is saved only when the environment variable names a folder;
                // otherwise this step is skipped.
                if (const QString shots = qEnvironmentVariable("KALVORO_SHOTS"); !shots.isEmpty()) {
                    log->resize(1100, 600);
                    log->grab().save(shots + QStringLiteral("/log-audit.png"));
                }
                // Print opens the report preview, which the branch below handles by exporting to
                // the temporary PDF path.
                click(log, QStringLiteral("Print"));
            } else if (auto* p = qobject_cast<ReportPreview*>(&dialog)) {
                FakeFiles files;
                files.paths = {pdf};
                // FakeFiles answers the save dialog with the prepared path, so the export needs no
                // user input.
                p->exportPdf();
            }
        });
        // The payment window runs modally, and the script above drives it until Keluar closes it.
        desk.w->ribbon->command(QStringLiteral("Tftransaksipembayaran"))->trigger();

        // What other desks' windows write, through this desk's connection.
        const qint64 saving = db::insertRow(d, QStringLiteral("ttabungan"),
                                            {{QStringLiteral("kodeperiode"), ahmad},
                                             {QStringLiteral("tgl"), QDate::currentDate()},
                                             {QStringLiteral("ket"), QStringLiteral("Penarikan Tabungan")},
                                             {QStringLiteral("kredit"), 25000}});
        // Deleting the row right after inserting it gives ttabungan both an INSERT and a DELETE
        // audit row.
        db::RunCommand(d, QStringLiteral("delete from ttabungan where kode=:k"), {{QStringLiteral("k"), saving}});
        db::RunCommand(d, QStringLiteral("update tspembayaran set besar=225000 where kodeuraianpembayaran=:u"),
                       {{QStringLiteral("u"), school.makan}});
        const qint64 mark = db::insertRow(d, QStringLiteral("tnilai"),
                                          {{QStringLiteral("kodeperiode"), ahmad}, {QStringLiteral("kkd1"), 70}});
        db::RunCommand(d, QStringLiteral("update tnilai set kkd1=85 where kode=:k"), {{QStringLiteral("k"), mark}});
        // This repeats an update that changes nothing. The check that exactly one tnilai UPDATE
        // row exists proves that such a no-op leaves no audit row.
        db::RunCommand(d, QStringLiteral("update tnilai set kkd1=85 where kode=:k"), {{QStringLiteral("k"), mark}});

        // Every row after setUp, whether it came from a window or a direct write, must name KASIR,
        // this host and the program's database role.
        const auto rows = db::queryRows(d,
                                        QStringLiteral("select tabel, aksi, pengguna, workstation, dbuser, sebelum, "
                                                       "sesudah from taudit where kode>:k order by kode"),
                                        {{QStringLiteral("k"), setUp}});
        QStringList seen;
        for (const QSqlRecord& r : rows) {
            seen << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
            QCOMPARE(r.value(2).toString(), QStringLiteral("KASIR"));
            QCOMPARE(r.value(3).toString(), QSysInfo::machineHostName());
            QCOMPARE(r.value(4).toString(), programUser());
        }
        // The payment (header and its lines), its cancellation, the withdrawal and its removal, the tariff,
        // the mark entered and changed once.
        QVERIFY2(seen.contains(QStringLiteral("tmtransaksi INSERT")), qPrintable(seen.join(QLatin1Char(','))));
        QVERIFY(seen.contains(QStringLiteral("tdtransaksi INSERT")));
        QVERIFY(seen.contains(QStringLiteral("tdtransaksi DELETE")));
        QCOMPARE(seen.count(QStringLiteral("tnilai UPDATE")), 1);
        // The earliest tdtransaksi DELETE is the cancelled payment line. Its before-image is JSON
        // holding the line's columns, including kodemtransaksi.
        const QSqlRecord cancelled =
            db::queryRows(d, QStringLiteral("select sebelum from taudit where tabel='tdtransaksi' "
                                            "and aksi='DELETE' order by kode limit 1"))
                .first();
        QVERIFY(json(cancelled.value(0)).contains(QStringLiteral("kodemtransaksi")));
        const QSqlRecord markChange = db::queryRows(d, QStringLiteral("select sebelum, sesudah from taudit "
                                                                      "where tabel='tnilai' and aksi='UPDATE'"))
                                          .first();
        // The before- and after-images are JSON objects, so the mark reads 70 before the change
        // and 85 after it.
        QCOMPARE(json(markChange.value(0)).value(QStringLiteral("kkd1")).toInt(), 70);
        QCOMPARE(json(markChange.value(1)).value(QStringLiteral("kkd1")).toInt(), 85);

        // The log window opens only now, after the direct writes above, so its filters see those
        // rows; closing it leaves the exported PDF ready to read.
        desk.w->ribbon->command(QStringLiteral("Tflogaudit"))->trigger();
        const QString text = pdfText(pdf);
        for (const QString& expected : {QStringLiteral("LOG AUDIT"), QStringLiteral("KASIR"), QStringLiteral("tnilai"),
                                        QStringLiteral("kkd1=70"), QStringLiteral("kkd1=85")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    }

    // A password change is recorded without the hash; a change outside the programs names the database role.
    void hiddenColumnsAndOutsideChanges() {
        // A bare test connection sets no audit identity, so its changes must be attributed to the
        // database role.
        TestDatabase t;
        const qint64 user = useraccounts::createUser(t.db(), QStringLiteral("GURU"), QStringLiteral("Ustadz Hasan"),
                                                     QStringLiteral("a"));
        db::RunCommand(t.db(), QStringLiteral("update tuser set pwd='x' where kode=:k"), {{QStringLiteral("k"), user}});
        const QSqlRecord r = db::queryRows(t.db(), QStringLiteral("select pengguna, sebelum, sesudah from taudit "
                                                                  "where tabel='tuser' and aksi='UPDATE'"))
                                 .first();
        QCOMPARE(r.value(0).toString(), programUser());
        // The password column is left out of the before-image and masked as "(diubah)" in the
        // after-image. The raw texts are also checked, not only the parsed keys.
        QVERIFY(!json(r.value(1)).contains(QStringLiteral("pwd")));
        QCOMPARE(json(r.value(2)).value(QStringLiteral("pwd")).toString(), QStringLiteral("(diubah)"));
        QVERIFY(!r.value(1).toString().contains(QStringLiteral("argon")));
        QVERIFY(!r.value(2).toString().contains(QStringLiteral("argon")));
    }

    // The audit identity is set through one function: under the programs' role it takes the stored spelling
    // of an active user and refuses a name tuser does not hold (or holds as deleted), keeping what was set.
    void auditIdentityNamesARealUser() {
        TestDatabase t;
        useraccounts::createUser(t.db(), QStringLiteral("Bendahara"), QStringLiteral("B"), QStringLiteral("b"));
        const qint64 gone =
            useraccounts::createUser(t.db(), QStringLiteral("LAMA"), QStringLiteral("L"), QStringLiteral("l"));
        db::RunCommand(t.db(), QStringLiteral("update tuser set isdelete=true where kode=:k"),
                       {{QStringLiteral("k"), gone}});
        // The second argument true makes current_setting return null instead of raising an error
        // when a setting is unset.
        const QString identity =
            QStringLiteral("select current_setting('kalvoro.user', true) || '@' || current_setting("
                           "'kalvoro.workstation', true)");
        // The name is matched after trimming and regardless of case, and the stored spelling is
        // returned and set.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select public.set_audit_identity(' bendahara ', 'TU-1')"))
                     .toString(),
                 QStringLiteral("Bendahara"));
        QCOMPARE(db::queryValue(t.db(), identity).toString(), QStringLiteral("Bendahara@TU-1"));
        // The cases are an unknown name, the lowercase name of a soft-deleted user, and an empty
        // name. Each must raise db::Error, and the identity set before must remain unchanged.
        for (const QString& forged : {QStringLiteral("KEPALA"), QStringLiteral("lama"), QString()}) {
            try {
                db::queryValue(t.db(), QStringLiteral("select public.set_audit_identity(:u, 'X')"),
                               {{QStringLiteral("u"), forged}});
                // This line is reached only if the call did not throw.
                QFAIL(qPrintable(forged + QStringLiteral(" was accepted")));
            } catch (const db::Error& e) {
                QVERIFY2(e.message().contains(QStringLiteral("tidak terdaftar")), qPrintable(e.message()));
            }
            QCOMPARE(db::queryValue(t.db(), identity).toString(), QStringLiteral("Bendahara@TU-1"));
        }
    }

    // Connected as the program role the status bar shows the program's name; as a superuser it warns.
    void superuserIsAnnounced() {
        Desk desk;
        QCOMPARE(desk.w->statusNotice->text(), QStringLiteral("Kalvoro - Sistem Administrasi Pondok Pesantren"));
        // The desk's config.ini is pointed at the server settings' user, which the assertions
        // below expect to be a superuser; Reconnect rereads it.
        QSettings(desk.folder.path() + QStringLiteral("/config/config.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("config/user"), serverSettings().user);
        desk.w->Reconnect();
        QCOMPARE(db::queryValue(desk.modul.Connection, QStringLiteral("select current_user")).toString(),
                 serverSettings().user);
        QVERIFY(db::connectedAsSuperuser(desk.modul.Connection));
        QCOMPARE(desk.w->statusNotice->text(), db::superuserNotice());
    }

    // The programs' role may read the audit but the server refuses changing it or the schema.
    void programRoleIsRefused_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update audit") << QStringLiteral("update taudit set pengguna='X'");
        QTest::newRow("delete audit") << QStringLiteral("delete from taudit");
        QTest::newRow("truncate audit") << QStringLiteral("truncate taudit");
        QTest::newRow("insert audit") << QStringLiteral(
            "insert into taudit (pengguna, tabel, aksi) values ('X','t','X')");
        QTest::newRow("drop table") << QStringLiteral("drop table tsiswa");
        QTest::newRow("alter table") << QStringLiteral("alter table tsiswa add column x int");
        QTest::newRow("disable trigger") << QStringLiteral("alter table tmtransaksi disable trigger audit_row");
        QTest::newRow("create table") << QStringLiteral("create table tx (kode bigint)");
        QTest::newRow("replace audit function")
            << QStringLiteral("create or replace function audit_row() returns trigger language plpgsql "
                              "as $$ begin return null; end $$");
        QTest::newRow("schema record") << QStringLiteral("delete from tschemaversion");
    }
    void programRoleIsRefused() {
        QFETCH(QString, sql);
        TestDatabase t;
        // The test database must connect as the program role, or the refusals below would prove
        // nothing.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select current_user")).toString(), programUser());
        // It reads and writes the data ...
        QVERIFY(db::insertRow(t.db(), QStringLiteral("tmkelas"), {{QStringLiteral("kelas"), QStringLiteral("X")}}) > 0);
        QVERIFY(db::queryValue(t.db(), QStringLiteral("select count(*) from taudit")).isValid());
        // ... and the server refuses the rest.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::RunCommand(t.db(), sql));
    }
};

KALVORO_TEST_CLASS(AuditTest)
#include "tst_audit.moc"
