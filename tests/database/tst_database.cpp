/*
 * Tests for the db layer against a live test server. They cover handing out keys through
 * insertRow, nested transactions, identifier checks, search patterns, the list views, how failures
 * are sorted for the user, placeholder numbering, and statements kept prepared per connection.
 * Each test builds its own TestDatabase and works through t.db(). Where a second workstation or an
 * outside session is needed, it opens one with connectAgain. The network case sends a separate
 * desk connection through a NetworkLink so the link can be cut while the server keeps running.
 */
#include "database/dberror.h"
#include "database/keptstatements.h"
#include "database/keys.h"
#include "database/queries.h"
#include "database/searchpattern.h"
#include "tests/database/networklink.h"
#include "tests/support/testdb.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQueryModel>
#include <QTest>
#include <atomic>
#include <optional>

using testsupport::TestDatabase;

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows that the slot of
// the same name fetches with QFETCH.
class DatabaseTest : public QObject {
    Q_OBJECT

private:
    // Adds a student with only barcode, noinduk and nama set, and returns the key insertRow handed
    // out for the new tsiswa row.
    static qint64 addStudent(db::Database& d, const QString& barcode, const QString& noinduk, const QString& nama) {
        return db::insertRow(d, QStringLiteral("tsiswa"),
                             {{QStringLiteral("barcode"), barcode},
                              {QStringLiteral("noinduk"), noinduk},
                              {QStringLiteral("nama"), nama}});
    }
    // Links a student to a school year and a class setting through a tperiode row, and returns
    // that row's key.
    static qint64 enrol(db::Database& d, qint64 year, qint64 student, qint64 classSetting) {
        return db::insertRow(d, QStringLiteral("tperiode"),
                             {{QStringLiteral("kodethnpelajaran"), year},
                              {QStringLiteral("kodesiswa"), student},
                              {QStringLiteral("kodeskelas"), classSetting}});
    }
    // Returns the first column of each result row as text, in query order; a query with no rows
    // gives an empty list.
    static QStringList column(db::Database& d, const QString& sql, const db::Params& params = {}) {
        QStringList out;
        for (const QSqlRecord& r : db::queryRows(d, sql, params))
            out << r.value(0).toString();
        return out;
    }

private Q_SLOTS:
    // The tables start in two different states. tmpeminjaman is empty, and tmjurusan holds only
    // its placeholder row at key 0; the first insert into each must still get 1.
    void firstKeyIsOne() {
        TestDatabase t;
        // An empty table and one that holds only its placeholder row both start at 1.
        QCOMPARE(db::insertRow(t.db(), QStringLiteral("tmpeminjaman"), {{QStringLiteral("ke"), 1}}), 1);
        // The table is named with its schema here and without it on the next insert, yet the next
        // insert gets 2, so both spellings draw from one counter.
        QCOMPARE(db::insertRow(t.db(), QStringLiteral("public.tmjurusan"),
                               {{QStringLiteral("jurusan"), QStringLiteral("IPA")}}),
                 1);
        QCOMPARE(
            db::insertRow(t.db(), QStringLiteral("tmjurusan"), {{QStringLiteral("jurusan"), QStringLiteral("IPS")}}),
            2);
        // A row written without isdelete reads back false.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select isdelete from tmjurusan where kode=2")).toBool(), false);
    }

    void concurrentInsertsNeitherCollideNorLoseRows() {
        TestDatabase t;
        // 150 rows per station on two stations, so 300 rows are expected in the end.
        const int perStation = 150;
        // Kept atomic because both stations may raise the count at the same time.
        std::atomic<int> failures{0};
        auto station = [&](int number) {
            try {
                // Each station gets its own named connection, so the two compete as separate
                // sessions for the same table's keys.
                auto d = t.connectAgain(QStringLiteral("station%1").arg(number));
                for (int i = 0; i < perStation; ++i) {
                    // Alternate the two spellings of the table name: they must share one lock.
                    const QString table = i % 2 ? QStringLiteral("public.tmruang") : QStringLiteral("tmruang");
                    // The room name carries the station number and loop index, for example R2-149,
                    // so no two rows share a name.
                    db::insertRow(*d, table, {{QStringLiteral("ruang"), QStringLiteral("R%1-%2").arg(number).arg(i)}});
                }
            } catch (const db::Error& e) {
                qWarning("%s", qPrintable(e.message()));
                ++failures;
            }
        };
        // onTwoDesks reports whether both stations ran.
        QVERIFY(testsupport::onTwoDesks(station));
        QCOMPARE(failures.load(), 0);
        // Keys must run exactly 1 to 300. A collision would have thrown and been counted above, a
        // lost row would shorten the list, and a skipped or doubled key would break the index
        // match.
        const auto rows = db::queryRows(t.db(), QStringLiteral("select kode from tmruang where kode<>0 order by kode"));
        QCOMPARE(rows.size(), 2 * perStation);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i).value(0).toLongLong(), qint64(i + 1));
    }

    void failedActionLeavesNothing() {
        TestDatabase t;
        try {
            // The outer transaction wraps everything that follows; the inner one commits, but that
            // commit alone must not make its row permanent.
            db::Transaction action(t.db());
            db::insertRow(t.db(), QStringLiteral("tmkamar"), {{QStringLiteral("kamar"), QStringLiteral("Al-Fatih")}});
            {
                db::Transaction inner(t.db());
                db::insertRow(t.db(), QStringLiteral("tmkamar"), {{QStringLiteral("kamar"), QStringLiteral("B")}});
                inner.commit();
            }
            // tidak_ada is not a column of tmkamar, so this insert throws and action.commit is
            // never reached. Both Transaction objects are destroyed during unwinding.
            db::insertRow(t.db(), QStringLiteral("tmkamar"), {{QStringLiteral("tidak_ada"), 1}});
            action.commit();
            QFAIL("the insert into a missing column must fail");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains(QLatin1String("tidak_ada")), qPrintable(e.message()));
        }
        // Zero rows: the inner transaction's committed row B is undone along with Al-Fatih.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tmkamar where kode<>0")).toInt(), 0);
        // Depth back at 0 shows that unwinding closed both nesting levels, leaving the connection
        // outside any transaction.
        QCOMPARE(t.db().transactionDepth(), 0);
        // The connection is usable again afterwards; the keys the failed action took stay retired.
        QVERIFY(db::insertRow(t.db(), QStringLiteral("tmkamar"), {{QStringLiteral("kamar"), QStringLiteral("C")}}) > 3);
    }

    // A key once handed out is never handed out again: not after its row is deleted, not when rows were
    // written with keys of their own (the demo, a script), and the key shown beforehand is the next one.
    void keysAreNeverReused() {
        TestDatabase t;
        db::Database& d = t.db();
        const auto room = [&](const char* name) {
            return db::insertRow(d, QStringLiteral("tmruang"), {{QStringLiteral("ruang"), QLatin1String(name)}});
        };
        // A fresh tmruang starts at 1.
        QCOMPARE(room("A"), 1);
        QCOMPARE(room("B"), 2);
        // Deleting row 2 does not return key 2 to the pool.
        db::RunCommand(d, QStringLiteral("delete from tmruang where kode=2"));
        // nextKey only looks ahead: it reports 3 here, and the following room("C") still receives
        // that same 3.
        QCOMPARE(db::nextKey(d, QStringLiteral("public.tmruang")), 3);
        QCOMPARE(room("C"), 3);
        // This row is written by hand with key 40, outside insertRow. The next nextKey call shows
        // the counter moving past it to 41.
        db::RunCommand(d, QStringLiteral("insert into tmruang (kode, ruang) values (40, 'Skrip')"));
        QCOMPARE(db::nextKey(d, QStringLiteral("tmruang")), 41);
        // insertRows hands out one key per row in list order, continuing from 41.
        QCOMPARE(db::insertRows(d, QStringLiteral("tmruang"),
                                {{{QStringLiteral("ruang"), QStringLiteral("D")}},
                                 {{QStringLiteral("ruang"), QStringLiteral("E")}}}),
                 (QList<qint64>{41, 42}));
        // Rows 40 to 42 are removed, so the highest key left is 3. The next room still gets 43,
        // because retired keys stay retired even when the top rows are gone.
        db::RunCommand(d, QStringLiteral("delete from tmruang where kode>=40"));
        QCOMPARE(room("F"), 43);
    }

    void identifiersAreChecked() {
        TestDatabase t;
        // A table name carrying a statement separator is refused with db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::insertRow(t.db(), QStringLiteral("tmkamar; drop table tsiswa"), {}));
        // A column name that would close the column list and start a comment is refused the same
        // way.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::insertRow(t.db(), QStringLiteral("tmkamar"),
                                                          {{QStringLiteral("kamar) values (1); --"), 1}}));
        // tsiswa still holds exactly one row, its placeholder, so neither rejected name ran
        // anything against it.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tsiswa")).toInt(), 1);
    }

    // Each row gives the text typed into the box and the student names expected back, sorted by
    // name.
    void searchBoxes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("quote in a name") << QStringLiteral("o'neil") << QStringList{QStringLiteral("O'Neil")};
        // Surrounding blanks are ignored and case does not matter. abc matches the name ABC and
        // also Budi, whose noinduk x-Abc-2 contains it, so the match is on a part of the text.
        QTest::newRow("case and blanks") << QStringLiteral("  abc ")
                                         << QStringList{QStringLiteral("ABC"), QStringLiteral("Budi")};
        // The quote and the operator words become pattern text and match no student.
        QTest::newRow("injection is only text") << QStringLiteral("' or 1=1 --") << QStringList{};
        QTest::newRow("statement break is only text") << QStringLiteral("x'); delete from tsiswa; --") << QStringList{};
        // An empty box matches all three students; the placeholder student stays out because of
        // the kodesiswa<>0 condition.
        QTest::newRow("empty box finds all")
            << QString() << QStringList{QStringLiteral("ABC"), QStringLiteral("Budi"), QStringLiteral("O'Neil")};
    }

    void searchBoxes() {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestDatabase t;
        // All three students are enrolled in this one year, which the query below filters on.
        const qint64 year = db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"),
                                          {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        // Class setting 0 is used because the class plays no part in searching.
        enrol(t.db(), year, addStudent(t.db(), QStringLiteral("B1"), QStringLiteral("001"), QStringLiteral("ABC")), 0);
        enrol(t.db(), year, addStudent(t.db(), QStringLiteral("B2"), QStringLiteral("x-Abc-2"), QStringLiteral("Budi")),
              0);
        enrol(t.db(), year, addStudent(t.db(), QStringLiteral("B3"), QStringLiteral("003"), QStringLiteral("O'Neil")),
              0);

        // The pattern is compared against the upper-cased noinduk and nama, and the one :p is
        // bound for both comparisons.
        const QStringList names =
            column(t.db(),
                   QStringLiteral("select nama from qrdaftarsiswa where kodethnpelajaran=:y and kodesiswa<>0 and "
                                  "(upper(noinduk) like :p or upper(nama) like :p) order by nama"),
                   {{QStringLiteral("y"), year}, {QStringLiteral("p"), db::searchPattern(typed)}});
        QCOMPARE(names, found);
        // Four rows means the three students plus the placeholder, so the statement-break row
        // deleted nothing.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tsiswa")).toInt(), 4);
    }

    void scannedCodeIgnoresCase() {
        TestDatabase t;
        const qint64 year = db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"),
                                          {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        enrol(t.db(), year, addStudent(t.db(), QStringLiteral("Ab-77"), QStringLiteral("7"), QStringLiteral("Siti")),
              0);
        // The stored barcode is Ab-77. Matching it against upper(barcode) requires codeKey("
        // aB-77\n") to drop the blanks and newline and give AB-77.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select nama from qrdaftarsiswa where upper(barcode)=:c"),
                                {{QStringLiteral("c"), db::codeKey(QStringLiteral(" aB-77\n"))}})
                     .toString(),
                 QStringLiteral("Siti"));
    }

    void coreViews() {
        TestDatabase t;
        db::Database& d = t.db();
        const qint64 y1 = db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                                        {{QStringLiteral("thnpelajaran"), QStringLiteral("2025/2026")}});
        const qint64 y2 = db::insertRow(d, QStringLiteral("tmthnpelajaran"),
                                        {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        const qint64 level7 =
            db::insertRow(d, QStringLiteral("tmkelas"), {{QStringLiteral("kelas"), QStringLiteral("VII")}});
        const qint64 level8 =
            db::insertRow(d, QStringLiteral("tmkelas"), {{QStringLiteral("kelas"), QStringLiteral("VIII")}});
        const qint64 major =
            db::insertRow(d, QStringLiteral("tmjurusan"), {{QStringLiteral("jurusan"), QStringLiteral("Umum")}});
        const qint64 room =
            db::insertRow(d, QStringLiteral("tmruang"), {{QStringLiteral("ruang"), QStringLiteral("A")}});
        // Builds a class setting for the given level, always with the same major and room.
        auto setting = [&](qint64 level) {
            return db::insertRow(d, QStringLiteral("tskelas"),
                                 {{QStringLiteral("kodekelas"), level},
                                  {QStringLiteral("kodejurusan"), major},
                                  {QStringLiteral("koderuang"), room}});
        };
        const qint64 c7 = setting(level7);
        const qint64 c8 = setting(level8);
        // skelas joins level, major and room with single spaces: VII, Umum, A gives VII Umum A.
        QCOMPARE(
            db::queryValue(d, QStringLiteral("select skelas from qrkelas where kode=:k"), {{QStringLiteral("k"), c7}})
                .toString(),
            QStringLiteral("VII Umum A"));

        // A promoted student: one enrolment per year.
        const qint64 s = addStudent(d, QStringLiteral("P1"), QStringLiteral("100"), QStringLiteral("Ahmad"));
        // The same student is enrolled in y1 under level VII and in y2 under level VIII.
        enrol(d, y1, s, c7);
        enrol(d, y2, s, c8);
        const QString byYear =
            QStringLiteral("select skelas from qrdaftarsiswa where kodethnpelajaran=:y and kodesiswa<>0");
        QCOMPARE(column(d, byYear, {{QStringLiteral("y"), y1}}), QStringList{QStringLiteral("VII Umum A")});
        QCOMPARE(column(d, byYear, {{QStringLiteral("y"), y2}}), QStringList{QStringLiteral("VIII Umum A")});
        // qrdaftarsiswa3 lists both enrolments of the student, one per year.
        QCOMPARE(db::queryValue(d, QStringLiteral("select count(*) from qrdaftarsiswa3 where kodesiswa=:s"),
                                {{QStringLiteral("s"), s}})
                     .toInt(),
                 2);
        // The placeholder never reaches a list; the class look-up offers it first.
        for (const char* view : {"qrdaftarsiswa", "qrdaftarsiswa2", "qrdaftarsiswa3", "qrsiswa2"}) {
            // Each view is counted for real students still tied to the placeholder enrolment;
            // every count must be zero.
            const QString sql = QStringLiteral("select count(*) from ") + QLatin1String(view) +
                                QStringLiteral(" where kodesiswa<>0 and kodeperiode=0");
            QCOMPARE(db::queryValue(d, sql).toInt(), 0);
        }
        // Sorted by key in SQL, the placeholder class 0 comes first.
        QCOMPARE(column(d, QStringLiteral("select kode from qrkelas order by kode")).first(), QStringLiteral("0"));
        // The other two classes are c7 and c8.
        QCOMPARE(column(d, QStringLiteral("select kode from qrkelas where kode<>0 order by kode")).size(), 2);

        // Years are numbered so that the next year is n + 1.
        QCOMPARE(db::queryValue(d,
                                QStringLiteral("select kode from qrthnpelajaran where thn=(select thn+1 from "
                                               "qrthnpelajaran where kode=:k)"),
                                {{QStringLiteral("k"), y1}})
                     .toLongLong(),
                 y2);

        // A class setting whose level is gone (deleted before deletes were guarded) reads without it.
        t.deleteUnguarded(QStringLiteral("tmkelas"), level7);
        // With level VII deleted, the label keeps only the major and room, Umum A, with no leading
        // blank.
        QCOMPARE(
            db::queryValue(d, QStringLiteral("select skelas from qrkelas where kode=:k"), {{QStringLiteral("k"), c7}})
                .toString(),
            QStringLiteral("Umum A"));

        // A left student and a graduate are no longer current members.
        db::RunCommand(d,
                       QStringLiteral("update tperiode set isaktif=false,ismutasikeluar=true where kodesiswa=:s and "
                                      "kodethnpelajaran=:y"),
                       {{QStringLiteral("s"), s}, {QStringLiteral("y"), y2}});
        // Once the y2 enrolment is marked inactive and moved out, the year list for y2 becomes
        // empty.
        QVERIFY(column(d, byYear, {{QStringLiteral("y"), y2}}).isEmpty());
    }

    void homeroomTeacherName() {
        TestDatabase t;
        const qint64 guru =
            db::insertRow(t.db(), QStringLiteral("tguru"), {{QStringLiteral("nama"), QStringLiteral("Ustadz Hasan")}});
        // The class setting sets only its teacher; all other columns take their defaults.
        const qint64 c = db::insertRow(t.db(), QStringLiteral("tskelas"), {{QStringLiteral("kodeguru"), guru}});
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select namawali from qrkelas1 where kode=:k"),
                                {{QStringLiteral("k"), c}})
                     .toString(),
                 QStringLiteral("Ustadz Hasan"));
    }

    void referenceData() {
        TestDatabase t;
        // The months come back in key order, and that order starts at Juli and ends at Juni.
        const QStringList months = column(t.db(), QStringLiteral("select bulan from tmbulan order by kode"));
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.first(), QStringLiteral("Juli"));
        QCOMPARE(months.last(), QStringLiteral("Juni"));
        // Each of these tables must ship with a row at kode 1, the key that other statements here
        // update by.
        for (const char* table : {"tidentitas", "tsethardware", "tsthnpelajaran", "tskartu"}) {
            const QString sql =
                QStringLiteral("select count(*) from ") + QLatin1String(table) + QStringLiteral(" where kode=1");
            QVERIFY2(db::queryValue(t.db(), sql).toInt() == 1, table);
        }
        // A Linux serial device fits the modem port.
        db::RunCommand(t.db(), QStringLiteral("update tsethardware set commodem=:c where kode=1"),
                       {{QStringLiteral("c"), QStringLiteral("/dev/serial/by-id/usb-Huawei_Mobile-if00-port0")}});
    }

    void errorsCarryTheServerText() {
        TestDatabase t;
        try {
            // db::exec throws db::Error when the server refuses the statement.
            db::exec(t.db(), QStringLiteral("select * from tabel_yang_tidak_ada"));
            QFAIL("expected an error");
        } catch (const db::Error& e) {
            // The message must still contain the table name from the server's own error text.
            QVERIFY2(e.message().contains(QLatin1String("tabel_yang_tidak_ada")), qPrintable(e.message()));
        }
    }

    void lostConnectionIsNoticed() {
        TestDatabase t;
        QVERIFY(t.db().isConnected());
        // The session's backend process id, so that another session can end it.
        const qint64 pid = db::queryValue(t.db(), QStringLiteral("select pg_backend_pid()")).toLongLong();
        auto other = t.connectAgain(QStringLiteral("killer"));
        // The session is ended from a second connection, so no statement on t.db() fails in the
        // meantime.
        db::exec(*other, QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});
        // Both checks must report the loss even though no statement has failed on this connection.
        QVERIFY(!t.db().isConnected());
        QVERIFY(!t.db().isOpen());
    }

    // What a failed statement means at the desk: the server's own text; "try again" when another
    // workstation holds the data or the server takes too long; or a lost connection, announced once.
    void failuresAreSortedForTheUser_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The kinds are stored as int so they fit a plain test column, and are compared as int
        // below.
        const int other = int(db::ErrorKind::Other);
        const int busy = int(db::ErrorKind::Busy);
        const int lost = int(db::ErrorKind::ConnectionLost);
        // The first column names the scenario that failuresAreSortedForTheUser sets up; the last
        // holds text the error message must contain.
        QTest::newRow("server error") << "missing table" << other << "tabel_yang_tidak_ada";
        QTest::newRow("row held by another desk") << "row lock" << busy << db::lockTimeoutMessage;
        QTest::newRow("statement runs too long") << "slow" << busy << db::statementTimeoutMessage;
        QTest::newRow("session ended while idle") << "ended before" << lost << db::lostMessage;
        QTest::newRow("session ends inside the statement") << "ended during" << lost << db::lostMessage;
        QTest::newRow("network gone") << "network" << lost << db::lostMessage;
    }
    void failuresAreSortedForTheUser() {
        QFETCH(QString, failure);
        QFETCH(int, kind);
        QFETCH(QString, message);
        TestDatabase t;
        db::ConnectionSettings settings = t.settings();
        // The short timeouts let the lock and slow cases fail well inside the 5000 ms bound
        // checked below, far sooner than the ten-second sleep.
        settings.lockTimeout = 1;
        settings.statementTimeout = 2;
        // A link exists only for the network case, so the other cases start no forwarding thread.
        std::optional<NetworkLink> link;
        if (failure == QLatin1String("network")) {
            const db::ConnectionSettings server = testsupport::serverSettings();
            // The link forwards to the server's Unix-domain socket, whose path is the socket
            // directory followed by /.s.PGSQL. and the port.
            link.emplace(server.host + QStringLiteral("/.s.PGSQL.") + QString::number(server.port));
            // The desk then connects over TCP to the link's local port instead of to the server.
            settings.host = QStringLiteral("127.0.0.1");
            settings.port = link->port();
        }
        // The desk uses its own connection rather than t.db(). This applies the short timeouts to
        // it alone and keeps a lost desk from affecting t.
        db::Database d(QStringLiteral("desk"));
        d.open(settings);
        // The spy is created after open, so it counts only announcements caused by the failure.
        QSignalSpy announced(&d, &db::Database::connectionLost);
        auto otherDesk = t.connectAgain(QStringLiteral("other_desk"));
        // While this transaction lives, the row lock taken below stays held; it is reset further
        // down.
        std::optional<db::Transaction> holding;

        // By default the desk updates tidentitas row 1; in the row lock case this update has to
        // wait.
        QString sql = QStringLiteral("update tidentitas set nama='x' where kode=1");
        if (failure == QLatin1String("missing table")) {
            sql = QStringLiteral("select * from tabel_yang_tidak_ada");
        } else if (failure == QLatin1String("row lock")) {
            holding.emplace(*otherDesk);
            // Locks the row the desk wants to update, so the desk waits until its lock timeout
            // ends the wait.
            db::exec(*otherDesk, QStringLiteral("select * from tidentitas where kode=1 for update"));
        } else if (failure == QLatin1String("slow")) {
            sql = QStringLiteral("select pg_sleep(10)");
        } else if (failure == QLatin1String("ended before")) {
            // Ends the desk's session while it is idle, before the statement is sent.
            testsupport::endSession(d);
        } else if (failure == QLatin1String("network")) {
            // Aborts both sides of every connection through the link; the desk's statement then
            // gets no reply from the server.
            link->cut();
        } else {
            // The ended during case: the statement ends its own backend and would then sleep, so
            // the session is lost inside the statement.
            sql = QStringLiteral("select pg_terminate_backend(pg_backend_pid()), pg_sleep(10)");
        }
        QElapsedTimer clock;
        clock.start();
        try {
            db::exec(d, sql);
            QFAIL("the statement must fail");
        } catch (const db::Error& e) {
            QCOMPARE(int(e.kind()), kind);
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // No case may hang: each has to fail within 5000 ms, whether by a timeout, a reported
        // error or a noticed lost link.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));

        if (kind == int(db::ErrorKind::ConnectionLost)) {
            // The loss is announced exactly once.
            QCOMPARE(announced.count(), 1);
            QVERIFY(!d.isOpen());
            // Every further statement says the same, without a second announcement.
            QVERIFY_THROWS_EXCEPTION(db::Error, db::exec(d, QStringLiteral("select 1")));
            QVERIFY(!d.isConnected());
            // The count stays at 1: that second failure is not announced again.
            QCOMPARE(announced.count(), 1);
        } else {
            // The desk goes on working.
            QCOMPARE(announced.count(), 0);
            // Ending the other desk's transaction releases its row lock. The desk then shows its
            // connection still answers.
            holding.reset();
            QCOMPARE(db::queryValue(d, QStringLiteral("select 2")).toInt(), 2);
        }
    }
    // Bound statements are prepared once per connection and run again with new values; the text the
    // server prepares numbers the placeholders and leaves quoted text and casts alone.
    void placeholdersAreNumbered_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QStringList>("names");
        // Each occurrence gets its own number, even for a repeated name: :a becomes $1 and later
        // $3, and the names list repeats a.
        QTest::newRow("in order, a name twice")
            << QStringLiteral("select :a, :b_2 where x=:a") << QStringLiteral("select $1, $2 where x=$3")
            << QStringList{QStringLiteral("a"), QStringLiteral("b_2"), QStringLiteral("a")};
        // ':a' in single quotes, x:b in double quotes and the k::text cast stay as they are; only
        // :k before ::date becomes $1.
        QTest::newRow("quoted text and casts")
            << QStringLiteral("select ':a', \"x:b\", k::text, :k::date")
            << QStringLiteral("select ':a', \"x:b\", k::text, $1::date") << QStringList{QStringLiteral("k")};
    }
    void placeholdersAreNumbered() {
        QFETCH(QString, sql);
        QFETCH(QString, numbered);
        QFETCH(QStringList, names);
        QStringList found;
        // Returns the numbered text and fills found with the names in the order they occur.
        QCOMPARE(db::numberedPlaceholders(sql, &found), numbered);
        QCOMPARE(found, names);
    }

    void keptStatementsServeEveryUse() {
        TestDatabase t;
        // The three students get keys 1 to 3, the keys looked up below.
        for (int i = 1; i <= 3; ++i)
            addStudent(t.db(), QStringLiteral("B%1").arg(i), QStringLiteral("N%1").arg(i),
                       QStringLiteral("Siswa %1").arg(i));
        const QString byKey = QStringLiteral("select nama from tsiswa where kode=:k");
        const auto name = [&](qint64 key) {
            return db::queryValue(t.db(), byKey, {{QStringLiteral("k"), key}}).toString();
        };
        // The same text runs twice with different values through one kept statement.
        QCOMPARE(name(1), QStringLiteral("Siswa 1"));
        QCOMPARE(name(3), QStringLiteral("Siswa 3"));
        // A quote, a null and a date travel as values.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select coalesce(:t, 'kosong') || :d::date::text"),
                                {{QStringLiteral("t"), QStringLiteral("O'Neil; drop table tsiswa --")},
                                 {QStringLiteral("d"), QDate(2026, 7, 1)}})
                     .toString(),
                 QStringLiteral("O'Neil; drop table tsiswa --2026-07-01"));
        // A null QString is bound as SQL null, so coalesce falls back to kosong.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select coalesce(:t, 'kosong') || :d::date::text"),
                                {{QStringLiteral("t"), QString()}, {QStringLiteral("d"), QDate(2026, 8, 1)}})
                     .toString(),
                 QStringLiteral("kosong2026-08-01"));
        // Two results of one text held at once keep their own rows.
        QSqlQueryModel first, second;
        // A model, a held query and a second model all use one text with different values. The
        // held query is read only after second runs, so one use must not overwrite another's rows.
        db::RunQuery(first, t.db(), QStringLiteral("select nama from tsiswa where kode>=:k order by kode"),
                     {{QStringLiteral("k"), 1}});
        QSqlQuery held = db::exec(t.db(), QStringLiteral("select nama from tsiswa where kode>=:k order by kode"),
                                  {{QStringLiteral("k"), 3}});
        db::RunQuery(second, t.db(), QStringLiteral("select nama from tsiswa where kode>=:k order by kode"),
                     {{QStringLiteral("k"), 2}});
        // k>=1 gives three rows and k>=2 gives two; the held query for k>=3 starts at Siswa 3.
        QCOMPARE(first.rowCount(), 3);
        QCOMPARE(second.rowCount(), 2);
        QCOMPARE(first.record(0).value(0).toString(), QStringLiteral("Siswa 1"));
        QVERIFY(held.next());
        QCOMPARE(held.value(0).toString(), QStringLiteral("Siswa 3"));
        // The server holds one statement per text, not one per use.
        QCOMPARE(db::queryValue(t.db(),
                                QStringLiteral("select count(*) from pg_prepared_statements "
                                               "where statement like :p"),
                                {{QStringLiteral("p"), QStringLiteral("%where kode>=$1%")}})
                     .toInt(),
                 1);
    }

    // A schema upgrade that changes what a kept statement returns: the next run prepares it again and the
    // user sees the new columns; inside a transaction the action fails whole and the next one works.
    void keptStatementFollowsTheSchema() {
        // The Owner role is needed here to create a table and a view.
        TestDatabase t(TestDatabase::Role::Owner);
        // Three statements go in one unbound call: the table, its first row, and the view over it.
        db::exec(t.db(), QStringLiteral("create table tkept(kode bigint primary key, nama text); "
                                        "insert into tkept values (1, 'satu'); "
                                        "create view vkept as select kode, nama from tkept"));
        const QString sql = QStringLiteral("select * from vkept where kode=:k");
        // Counts the fields of the first row of the view; an empty result gives 0.
        const auto columns = [&] { return db::queryRows(t.db(), sql, {{QStringLiteral("k"), 1}}).value(0).count(); };
        QCOMPARE(columns(), 2);
        // The view is changed from another session, as an upgrade would be.
        auto upgrade = t.connectAgain(QStringLiteral("upgrade"));
        db::exec(*upgrade, QStringLiteral("create or replace view vkept as select kode, nama, upper(nama) as besar "
                                          "from tkept"));
        // The next run re-prepares the statement and returns the new besar column as well.
        QCOMPARE(columns(), 3);
        db::exec(*upgrade, QStringLiteral("create or replace view vkept as select kode, nama, upper(nama) as besar, "
                                          "1 as ke from tkept"));
        {
            // Inside a transaction, the changed view makes the kept statement fail. The insert of
            // row 2 goes with it when tx is destroyed without commit.
            db::Transaction tx(t.db());
            db::exec(t.db(), QStringLiteral("insert into tkept values (2, 'dua')"));
            QVERIFY_THROWS_EXCEPTION(db::Error, columns());
        }
        // Only the first row remains, so the insert inside the failed transaction was rolled back.
        QCOMPARE(db::queryValue(t.db(), QStringLiteral("select count(*) from tkept")).toInt(), 1);
        // Outside a transaction the statement is prepared again and shows all four columns.
        QCOMPARE(columns(), 4);
    }

    // A new session knows none of the old one's statements: after a lost connection and a new open the
    // statement is prepared again, once.
    void keptStatementsAfterReconnect() {
        TestDatabase t;
        // The bound :x makes this a kept statement, and it counts every statement prepared in the
        // session, itself included.
        const QString sql = QStringLiteral("select count(*) from pg_prepared_statements where :x");
        // A count of 1 means this statement is the only one the session has prepared.
        QCOMPARE(db::queryValue(t.db(), sql, {{QStringLiteral("x"), true}}).toInt(), 1);
        const qint64 pid = db::queryValue(t.db(), QStringLiteral("select pg_backend_pid()")).toLongLong();
        auto other = t.connectAgain(QStringLiteral("killer"));
        db::exec(*other, QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});
        // The first use after the session is ended throws.
        QVERIFY_THROWS_EXCEPTION(db::Error, db::queryValue(t.db(), sql, {{QStringLiteral("x"), true}}));
        // Reopening with the same settings starts a new session with no prepared statements.
        t.db().open(t.settings());
        // The count is 1 again: the statement was prepared afresh in the new session.
        QCOMPARE(db::queryValue(t.db(), sql, {{QStringLiteral("x"), true}}).toInt(), 1);
        // A second run still counts 1, so it reused the statement rather than preparing another.
        QCOMPARE(db::queryValue(t.db(), sql, {{QStringLiteral("x"), true}}).toInt(), 1);
    }
};

// Runs the tests without a GUI application; the event loop still serves QSignalSpy and the link's
// sockets.
QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
