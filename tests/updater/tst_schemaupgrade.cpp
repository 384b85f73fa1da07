/*
 * Tests kestrum's --upgrade mode against throwaway databases. Numbered files at the top of a
 * schema folder are applied once each, in order, each as one all-or-nothing step, and are recorded
 * in public.tschemaversion with an MD5 of their text. Files under views/ run again as a group when
 * one of them changes, when a numbered file is applied, or when a view or function they define is
 * missing. SchemaFolder writes the files and runs the upgrade, and catalogue, recordedMd5 and
 * viewDefinition read the result back. Further cases cover changed applied files, statements
 * forbidden in views files, lock waits and reruns after a stopped upgrade.
 */
#include "database/database.h"
#include "database/queries.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/updater/helpers.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::adminExec;
using updatertest::appliedLines;
using updatertest::EmptyDatabase;
using updatertest::recordedFiles;
using updatertest::relationExists;
using updatertest::runKestrum;

namespace {

// A schema folder of its own and the upgrade command for a database.
struct SchemaFolder {
    // Declared before args so it is constructed first, because the initializer of args reads
    // dir.path().
    QTemporaryDir dir;
    QStringList args;

    // The arguments are --upgrade and the folder, followed by the connection arguments for the
    // given database.
    explicit SchemaFolder(const db::ConnectionSettings& settings)
        : args(QStringList{"--upgrade", dir.path()} + updatertest::connectionArgs(settings)) {}
    void write(const QString& name, const QByteArray& text) const { updatertest::writeFile(dir.filePath(name), text); }
    void remove(const QString& name) const { QFile::remove(dir.filePath(name)); }
    updatertest::Run upgrade() const { return runKestrum(args); }
};

QString md5(const QByteArray& bytes) {
    // Lowercase hex text, the same form the comparisons expect to find in the md5 column.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString recordedMd5(db::Database& database, const QString& file) {
    // A recorded row whose md5 is null reads as an empty string.
    return db::queryValue(database,
                          QStringLiteral("select coalesce(md5, '') from public.tschemaversion where berkas=:b"),
                          {{"b", file}})
        .toString();
}

QString viewDefinition(db::Database& database, const QString& view) {
    // to_regclass gives null for a view that does not exist, so a missing view reads as an empty
    // string rather than failing.
    return db::queryValue(database, QStringLiteral("select coalesce(pg_get_viewdef(to_regclass(:v)), '')"),
                          {{"v", view}})
        .toString();
}

// What a school's database and a new one must agree on: relations, columns with types and defaults,
// constraints, indexes, views, functions, triggers and the files recorded.
QStringList catalogue(db::Database& database) {
    // Each line carries its kind as a prefix, and each query has a fixed order, so two databases
    // give equal lists only when every item matches. The recorded lines include the checksum, so
    // the file texts must match as well.
    static const QStringList queries = {
        QStringLiteral("select 'relation ' || relname || ' ' || relkind::text from pg_class "
                       "where relnamespace = 'public'::regnamespace order by 1"),
        QStringLiteral("select 'column ' || table_name || '.' || column_name || ' ' || data_type || "
                       "coalesce('(' || character_maximum_length || ')', '') || "
                       "coalesce(' ' || numeric_precision || ',' || numeric_scale, '') || ' null ' || is_nullable || "
                       "' default ' || coalesce(column_default, '-') from information_schema.columns "
                       "where table_schema = 'public' order by table_name, ordinal_position"),
        QStringLiteral("select 'constraint ' || conrelid::regclass || ' ' || conname || ' ' || "
                       "pg_get_constraintdef(oid) from pg_constraint "
                       "where connamespace = 'public'::regnamespace order by 1"),
        QStringLiteral("select 'index ' || indexdef from pg_indexes where schemaname = 'public' order by 1"),
        QStringLiteral("select 'view ' || viewname || ' ' || definition from pg_views "
                       "where schemaname = 'public' order by 1"),
        QStringLiteral("select 'function ' || oid::regprocedure || ' ' || pg_get_functiondef(oid) from pg_proc "
                       "where pronamespace = 'public'::regnamespace and prokind in ('f', 'p') order by 1"),
        QStringLiteral("select 'trigger ' || pg_get_triggerdef(oid) from pg_trigger "
                       "where not tgisinternal and tgrelid in "
                       "(select oid from pg_class where relnamespace = 'public'::regnamespace) order by 1"),
        QStringLiteral("select 'recorded ' || berkas || ' ' || coalesce(md5, '') from public.tschemaversion "
                       "order by 1"),
    };
    // Lines are kept in query order: relations first, recorded files last.
    QStringList lines;
    for (const QString& query : queries)
        for (const QSqlRecord& row : db::queryRows(database, query))
            lines << row.value(0).toString();
    return lines;
}

// Numbered-file text: table ua with two seed rows, kode 1 and kode 2.
const QByteArray tableFile = "create table public.ua (kode int primary key, nama text);\n"
                             "insert into public.ua values (1, 'satu'), (2, 'dua');\n";
const QByteArray viewFile = "create or replace view public.va as select kode, nama from public.ua;\n";
const QByteArray secondViewFile = "create or replace view public.vb as select kode from public.ua;\n";
// wa reads from va, so dropping va with cascade also drops wa.
const QByteArray dependentViewFile = "create or replace view public.wa as select count(*) as n from public.va;\n";

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void upgradeOfEarlierReleaseMatchesNewDatabase();
    void upgradeOfTemplateFindsNothingMissing();
    void upgradeReportsOrphansAndKeepsThem();
    void appliesMissingNumberedFilesOnce();
    void numberedFileIsAllOrNothing();
    void appliedNumberedFileText_data();
    void appliedNumberedFileText();
    void reappliedFilesRunAgainTogether();
    void reappliedFileHoldsNoTables_data();
    void reappliedFileHoldsNoTables();
    void upgradeStoppedAtTheViewsStepIsFinishedByTheRerun_data();
    void upgradeStoppedAtTheViewsStepIsFinishedByTheRerun();
    void viewsStepWaitsForALockOnlySoLong();
    void viewMissingAfterTheViewsStepFailsTheRun();
};

void TestSchemaUpgrade::upgradeOfEarlierReleaseMatchesNewDatabase() {
    // Upgrade arguments for the current schema folder, without a connection.
    const QStringList current{QStringLiteral("--upgrade"), QStringLiteral(KALVORO_SCHEMA_DIR)};
    EmptyDatabase school;
    const QStringList schoolConn = updatertest::connectionArgs(school.settings());
    // The school's database is first built from the fixture schema folder, not from the current
    // one.
    updatertest::Run run =
        runKestrum(QStringList{"--upgrade", QStringLiteral(KALVORO_FIXTURE_SCHEMA_DIR)} + schoolConn);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The school has worked with its database: a seed row it had no use for is gone.
    QCOMPARE(db::exec(school.db(), QStringLiteral("delete from public.tmsemester where kode = 2")).numRowsAffected(),
             1);

    // The school's database is then upgraded to the current schema.
    run = runKestrum(current + schoolConn);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    EmptyDatabase fresh;
    // The fresh database is built from the current schema folder directly.
    run = runKestrum(current + updatertest::connectionArgs(fresh.settings()));
    QVERIFY2(run.code == 0, qPrintable(run.err));

    const QStringList schoolCatalogue = catalogue(school.db());
    // The school records 001_core.sql with the same checksum as the fresh database.
    QVERIFY(schoolCatalogue.contains(QStringLiteral("recorded 001_core.sql ") +
                                     recordedMd5(fresh.db(), QStringLiteral("001_core.sql"))));
    // After the upgrade the whole catalogue must match the fresh database line for line.
    QCOMPARE(schoolCatalogue, catalogue(fresh.db()));
    // The seed row deleted by the school is not brought back by the upgrade.
    QCOMPARE(
        db::queryValue(school.db(), QStringLiteral("select count(*) from public.tmsemester where kode = 2")).toInt(),
        0);
}

void TestSchemaUpgrade::upgradeOfTemplateFindsNothingMissing() {
    // Every test database is built from the schema folder by this same program.
    testsupport::TestDatabase database(testsupport::TestDatabase::Role::Owner);
    // The test database already has the schema applied before this test starts.
    const QStringList recordedBefore = recordedFiles(database.db());
    QVERIFY(recordedBefore.contains(QStringLiteral("001_core.sql")));
    const updatertest::Run run = runKestrum(QStringList{"--upgrade", QStringLiteral(KALVORO_SCHEMA_DIR)} +
                                            updatertest::connectionArgs(database.settings()));
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // Nothing is applied and the recorded list is unchanged.
    QCOMPARE(appliedLines(run.out), QStringList{});
    QCOMPARE(recordedFiles(database.db()), recordedBefore);
}

// Rows left naming a deleted student or book (from before deletes were guarded) are counted per table
// and column; none is changed.
void TestSchemaUpgrade::upgradeReportsOrphansAndKeepsThem() {
    EmptyDatabase school;
    const QStringList args =
        QStringList{"--upgrade", QStringLiteral(KALVORO_SCHEMA_DIR)} + updatertest::connectionArgs(school.settings());
    // On a new database the first run reports no orphan rows at all.
    updatertest::Run run = runKestrum(args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(!run.out.contains(QLatin1String("baris")), qPrintable(run.out));
    // The report expects the rows with kodeperiode 77 and 78 to be counted and the row with 0 not
    // to be, which gives 2 rows.
    db::exec(school.db(),
             QStringLiteral("insert into ttabungan (kode, kodeperiode, tgl, ke, debet, kredit, isdebet)"
                            " values (1, 77, current_date, 1, 5000, 0, true),"
                            " (2, 78, current_date, 1, 5000, 0, true), (3, 0, current_date, 1, 1, 0, true)"));
    // The expected count for kodebuku 5 is 1 row.
    db::exec(school.db(),
             QStringLiteral("insert into tdpeminjaman (kode, kodempeminjaman, kodebuku) values (1, 0, 5)"));
    run = runKestrum(args);
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QLatin1String("ttabungan.kodeperiode -> tperiode: 2 baris")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QLatin1String("tdpeminjaman.kodebuku -> tbuku: 1 baris")), qPrintable(run.out));
    // These inserts leave kodeuser out, so that column must not be reported.
    QVERIFY2(!run.out.contains(QLatin1String("ttabungan.kodeuser")), qPrintable(run.out));
    // Reporting changes nothing: all 3 savings rows and the loan row are still there.
    QCOMPARE(db::queryValue(school.db(), QStringLiteral("select count(*) from ttabungan")).toInt(), 3);
    QCOMPARE(db::queryValue(school.db(), QStringLiteral("select count(*) from tdpeminjaman")).toInt(), 1);
}

void TestSchemaUpgrade::appliesMissingNumberedFilesOnce() {
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    // readme.txt, notes.sql and views/notes.sql carry no number, so the upgrade must ignore all
    // three.
    schema.write(QStringLiteral("001_a.sql"), "create table if not exists public.ua (a int);\n");
    schema.write(QStringLiteral("002_b.sql"),
                 "create or replace function public.ub() returns int as $$ begin return 1; end; $$ "
                 "language plpgsql;\ninsert into public.ua values (public.ub());\n");
    schema.write(QStringLiteral("readme.txt"), "not a schema file");
    schema.write(QStringLiteral("notes.sql"), "not numbered");
    schema.write(QStringLiteral("views/notes.sql"), "not numbered either");

    updatertest::Run run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // Only the two numbered files are applied, in number order.
    QCOMPARE(appliedLines(run.out), QStringList({"001_a.sql", "002_b.sql"}));

    schema.write(QStringLiteral("003_c.sql"), "insert into public.ua values (3);\n");
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{"003_c.sql"});

    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{});
    // A run with nothing to apply says so on stdout and exits 0.
    QVERIFY(run.out.contains(QStringLiteral("Database sudah mutakhir.")));
    QCOMPARE(recordedFiles(database.db()), QStringList({"001_a.sql", "002_b.sql", "003_c.sql"}));
    // One row is recorded per file, so the third file gets kode 3.
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select max(kode) from public.tschemaversion")).toInt(), 3);
    // ub() returns 1 and 003_c inserts 3, so the sum is 4.
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select sum(a) from public.ua")).toInt(), 4);
}

void TestSchemaUpgrade::numberedFileIsAllOrNothing() {
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    schema.write(QStringLiteral("001_a.sql"), "create table public.ua (a int);\n");
    schema.write(QStringLiteral("002_b.sql"), "create table public.ub (a int);\ninsert into public.ua values (1);\n"
                                              "insert into public.nosuch values (1);\n");
    schema.write(QStringLiteral("003_c.sql"), "create table public.uc (a int);\n");

    updatertest::Run run = schema.upgrade();
    QCOMPARE(run.code, 1);
    QCOMPARE(appliedLines(run.out), QStringList{"001_a.sql"});
    QVERIFY2(run.err.contains(QStringLiteral("002_b.sql")) && run.err.contains(QStringLiteral("ke-3 (baris 3)")),
             qPrintable(run.err));
    // 002_b is rolled back as a whole: ub is not created, the insert into ua is undone, and 003_c
    // is never tried.
    QCOMPARE(recordedFiles(database.db()), QStringList{"001_a.sql"});
    QVERIFY(!relationExists(database.db(), QStringLiteral("public.ub")));
    QVERIFY(!relationExists(database.db(), QStringLiteral("public.uc")));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select count(*) from public.ua")).toInt(), 0);

    // A file that manages its own transaction would break that promise and is refused before it runs.
    schema.write(QStringLiteral("002_b.sql"),
                 "create table public.ub (a int);\ncommit;\ninsert into public.ua values (1);\n");
    run = schema.upgrade();
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(QStringLiteral("ke-2 (baris 2)")), qPrintable(run.err));
    QVERIFY(!relationExists(database.db(), QStringLiteral("public.ub")));

    schema.write(QStringLiteral("002_b.sql"), "create table public.ub (a int);\n");
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // Once fixed, 002_b and 003_c are applied in order.
    QCOMPARE(appliedLines(run.out), QStringList({"002_b.sql", "003_c.sql"}));
}

// The ways this test changes an already-applied file, or its recorded checksum, before the second
// upgrade.
enum Change { CrlfOnly, BomAdded, TextChanged, RecordedWithoutChecksum, RecordedFromCrlfCheckout };

void TestSchemaUpgrade::appliedNumberedFileText_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("code");
    QTest::newRow("line ends only") << int(CrlfOnly) << 0;
    QTest::newRow("byte-order mark only") << int(BomAdded) << 0;
    QTest::newRow("text changed") << int(TextChanged) << 2;
    QTest::newRow("recorded without checksum") << int(RecordedWithoutChecksum) << 0;
    QTest::newRow("recorded from a Windows checkout") << int(RecordedFromCrlfCheckout) << 0;
}

void TestSchemaUpgrade::appliedNumberedFileText() {
    QFETCH(int, change);
    QFETCH(int, code);
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    // Turns every LF into CRLF in its own copy of the text.
    const auto crlf = [](QByteArray text) { return text.replace("\n", "\r\n"); };
    schema.write(QStringLiteral("001_a.sql"), tableFile);
    schema.write(QStringLiteral("views/001_v.sql"), viewFile);
    updatertest::Run run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The view as the first run left it; no later run may change it.
    const QString viewBefore = viewDefinition(database.db(), QStringLiteral("public.va"));

    const auto setRecorded = [&](const QVariant& value) {
        db::exec(database.db(), QStringLiteral("update public.tschemaversion set md5=:m where berkas='001_a.sql'"),
                 {{"m", value}});
    };
    switch (Change(change)) {
    case CrlfOnly:
        schema.write(QStringLiteral("001_a.sql"), crlf(tableFile));
        schema.write(QStringLiteral("views/001_v.sql"), crlf(viewFile));
        break;
    case BomAdded:
        schema.write(QStringLiteral("001_a.sql"), "\xEF\xBB\xBF" + tableFile);
        break;
    case TextChanged:
        // The column added in place would never reach a school that has the file already.
        schema.write(QStringLiteral("001_a.sql"), QByteArray(tableFile).replace("nama text", "nama text, kelas text"));
        schema.write(QStringLiteral("002_b.sql"), "create table public.ub (a int);\n");
        schema.write(QStringLiteral("views/001_v.sql"), "create or replace view public.va as select 1 as kode;\n");
        break;
    case RecordedWithoutChecksum:
        // A null QString variant is stored as SQL NULL, as if the row had been recorded without a
        // checksum.
        setRecorded(QVariant(QMetaType::fromType<QString>()));
        break;
    case RecordedFromCrlfCheckout:
        // Records the checksum of the CRLF text, as if it had been applied from a checkout with
        // Windows line ends.
        setRecorded(md5(crlf(tableFile)));
        break;
    }
    run = schema.upgrade();
    QVERIFY2(run.code == code, qPrintable(QStringLiteral("exit %1: %2%3").arg(run.code).arg(run.out, run.err)));
    // No row applies anything, the view files are not re-run, and the view keeps its definition.
    QCOMPARE(appliedLines(run.out), QStringList{});
    QCOMPARE(viewDefinition(database.db(), QStringLiteral("public.va")), viewBefore);
    // The rows expected to succeed also rewrite the recorded checksum.
    if (code == 0) {
        // The checksum of the text as written with LF line ends, whatever was recorded before.
        QCOMPARE(recordedMd5(database.db(), QStringLiteral("001_a.sql")), md5(tableFile));
        return;
    }
    // With changed text the run exits 2 before anything runs. The new 002_b and the changed view
    // file are not applied, and the old checksum stays recorded.
    QVERIFY2(run.err.contains(QStringLiteral("001_a.sql sudah pernah diterapkan, tetapi isinya sekarang berbeda")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Tidak ada berkas yang diterapkan.")), qPrintable(run.err));
    QCOMPARE(recordedFiles(database.db()), QStringList({"001_a.sql", "views/001_v.sql"}));
    QVERIFY(!relationExists(database.db(), QStringLiteral("public.ub")));
    QCOMPARE(recordedMd5(database.db(), QStringLiteral("001_a.sql")), md5(tableFile));
}

void TestSchemaUpgrade::reappliedFilesRunAgainTogether() {
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    schema.write(QStringLiteral("001_a.sql"), tableFile);
    schema.write(QStringLiteral("views/001_v.sql"), viewFile);
    schema.write(QStringLiteral("views/002_w.sql"), dependentViewFile);
    const QStringList bothViews{"views/001_v.sql", "views/002_w.sql"};
    // The nama values of view va, ordered by kode and joined with commas.
    const auto rows = [&] {
        return db::queryValue(database.db(),
                              QStringLiteral("select string_agg(nama, ',' order by kode) from public.va"))
            .toString();
    };

    updatertest::Run run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The first run applies the numbered file, then both view files.
    QCOMPARE(appliedLines(run.out), QStringList{"001_a.sql"} + bothViews);
    // An immediate second run applies nothing.
    QCOMPARE(appliedLines(schema.upgrade().out), QStringList{});
    // The school deleted a seed row: no later upgrade brings it back.
    db::exec(database.db(), QStringLiteral("delete from public.ua where kode = 2"));

    // One changed file re-applies all of them; the dependent view dropped by the cascade comes back.
    schema.write(QStringLiteral("views/001_v.sql"),
                 "drop view if exists public.va cascade;\n"
                 "create view public.va as select kode, nama, upper(nama) as besar from public.ua;\n");
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // Only the view files run again; 001_a is not re-run, which is why the deleted row stays gone.
    QCOMPARE(appliedLines(run.out), bothViews);
    // wa counts 1 row because only kode 1 is left.
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select n from public.wa")).toInt(), 1);
    QCOMPARE(rows(), QStringLiteral("satu"));

    // A new numbered file that has to drop the views to change a column gets them back.
    schema.write(QStringLiteral("002_b.sql"), "drop view public.va cascade;\n"
                                              "alter table public.ua alter column nama type varchar(50);\n");
    // After the new numbered file both view files run again, because its cascade dropped va and
    // wa.
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{"002_b.sql"} + bothViews);
    QVERIFY(relationExists(database.db(), QStringLiteral("public.wa")));
    QCOMPARE(rows(), QStringLiteral("satu"));

    // A failing file keeps every view as it was, and the next run tries all of them again.
    schema.write(QStringLiteral("views/003_x.sql"),
                 "create or replace view public.xa as select nosuch from public.ua;\n");
    // When the new view file fails, the whole views step is undone, so wa and the other views are
    // still there.
    run = schema.upgrade();
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("views/003_x.sql")), qPrintable(run.err));
    QVERIFY(relationExists(database.db(), QStringLiteral("public.wa")));
    schema.write(QStringLiteral("views/003_x.sql"),
                 "create or replace view public.xa as select kode from public.ua;\n");
    // Once 003_x is fixed, all three view files run together, not only the new one.
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), bothViews + QStringList{"views/003_x.sql"});

    // A view dropped by a cascade that no file creates again fails the run instead of disappearing.
    schema.remove(QStringLiteral("views/002_w.sql"));
    schema.write(QStringLiteral("views/001_v.sql"), "drop view if exists public.va cascade;\n" + viewFile);
    // The cascade drops wa and no file creates it again, so the run exits 1 naming wa. Everything
    // is undone: wa still exists, and ua still holds its single row.
    run = schema.upgrade();
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("public.wa")), qPrintable(run.err));
    QVERIFY(relationExists(database.db(), QStringLiteral("public.wa")));
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select count(*) from public.ua")).toInt(), 1);
}

void TestSchemaUpgrade::reappliedFileHoldsNoTables_data() {
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<int>("code");
    // Rows that change tables or rows in a views file are refused with exit code 2; dropping a
    // view with cascade and defining a function are allowed.
    QTest::newRow("create table") << QByteArray("create table public.ux (a int)") << 2;
    // A comment between create and unlogged must not hide the table statement.
    QTest::newRow("unlogged table, comment between")
        << QByteArray("create /* log */ unlogged\ntable public.ux (a int)") << 2;
    QTest::newRow("alter table") << QByteArray("alter table public.ua add column b int") << 2;
    QTest::newRow("drop table") << QByteArray("drop table if exists public.ua") << 2;
    QTest::newRow("unique index") << QByteArray("create unique index ix on public.ua (nama)") << 2;
    // The keyword in capitals must be caught as well.
    QTest::newRow("seed row") << QByteArray("INSERT into public.ua values (3, 'tiga') on conflict do nothing") << 2;
    QTest::newRow("update") << QByteArray("update public.ua set nama = 'x'") << 2;
    QTest::newRow("view with a cascade") << QByteArray("drop view if exists public.vx cascade") << 0;
    // The insert inside the dollar-quoted function body must be allowed.
    QTest::newRow("function") << QByteArray("create or replace function public.fx() returns int language sql "
                                            "as $$ insert into public.ua values (9, 'x') returning 1 $$")
                              << 0;
}

void TestSchemaUpgrade::reappliedFileHoldsNoTables() {
    QFETCH(QByteArray, statement);
    QFETCH(int, code);
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    schema.write(QStringLiteral("001_a.sql"), tableFile);
    schema.write(QStringLiteral("views/001_v.sql"), viewFile + statement + ";\n");
    const updatertest::Run run = schema.upgrade();
    QVERIFY2(run.code == code, qPrintable(QStringLiteral("exit %1: %2%3").arg(run.code).arg(run.out, run.err)));
    if (code == 0)
        return;
    QVERIFY2(run.err.contains(QStringLiteral("views/001_v.sql")) &&
                 run.err.contains(QStringLiteral("ke-2 (baris 2)")) &&
                 run.err.contains(QStringLiteral("berkas bernomor baru")),
             qPrintable(run.err));
    // Refused before anything ran, the numbered file waiting with it included.
    QCOMPARE(recordedFiles(database.db()), QStringList{});
    // Even table ua from the numbered file was not created.
    QVERIFY(!relationExists(database.db(), QStringLiteral("public.ua")));
}

namespace {

// A desk with a transaction open that has read a view: it holds the lock `create or replace view`
// waits for, until it ends its transaction.
struct DeskReadingView {
    // A separate connection, named from the database name so that each test database gets its own.
    db::Database desk;
    DeskReadingView(const db::ConnectionSettings& settings, const QString& view)
        : desk(QStringLiteral("desk_reading_") + settings.database) {
        desk.open(settings);
        // The session name that the lock time-out message is expected to report.
        db::exec(desk, QStringLiteral("select set_config('application_name', 'meja-kasir', false)"));
        db::exec(desk, QStringLiteral("begin"));
        // Reading the view inside an open transaction keeps the view's lock until the transaction
        // ends.
        db::exec(desk, QStringLiteral("select count(*) from ") + view);
    }
    // Rolling back ends the transaction and releases the lock.
    void finish() { db::exec(desk, QStringLiteral("rollback")); }
};

// Starts kestrum and waits until its connection waits for a lock; false when it never does.
bool startWaitingUpgrade(QProcess& process, const QStringList& args, db::Database& watcher) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets the test's environment minus these two variables.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRUM_BINARY), args);
    // Polls for up to 20000 ms; qWaitFor returns false if the condition never holds.
    return QTest::qWaitFor(
        [&] {
            // Counts any session named kestrum that waits on a lock, in any database.
            return db::queryValue(watcher, QStringLiteral("select count(*) from pg_stat_activity where "
                                                          "application_name = 'kestrum' and wait_event_type = 'Lock'"))
                       .toInt() > 0;
        },
        20000);
}

} // namespace

// The two ways the waiting upgrade is stopped.
enum Stop { ClientKilled, ConnectionCut };

void TestSchemaUpgrade::upgradeStoppedAtTheViewsStepIsFinishedByTheRerun_data() {
    QTest::addColumn<int>("stop");
    QTest::newRow("kestrum killed") << int(ClientKilled);
    QTest::newRow("connection cut") << int(ConnectionCut);
}

// A new numbered file drops a view to change its table; the views step that brings it back waits behind a
// desk reading another view and is stopped there. The next run finds the views due and re-creates them.
void TestSchemaUpgrade::upgradeStoppedAtTheViewsStepIsFinishedByTheRerun() {
    QFETCH(int, stop);
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    schema.write(QStringLiteral("001_a.sql"), tableFile);
    schema.write(QStringLiteral("views/001_v.sql"), viewFile + secondViewFile);
    // The first run creates ua, va and vb and records both files.
    updatertest::Run run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The numbered file touches nothing the desk holds (a desk reading vb also holds ua): only the views
    // step, re-creating vb, waits for it.
    schema.write(QStringLiteral("002_b.sql"), "drop view public.va;\n"
                                              "create table public.ub (kode bigint primary key);\n");

    DeskReadingView desk(database.settings(), QStringLiteral("public.vb"));
    QProcess upgrade;
    // The numbered file runs, and the views step then waits while re-creating vb.
    QVERIFY(startWaitingUpgrade(upgrade, schema.args, database.db()));
    if (stop == ClientKilled) {
        // The process is killed while its connection still waits on the lock.
        upgrade.kill();
        QVERIFY(upgrade.waitForFinished(10000));
    } else {
        // Through the admin connection, ends this database's kestrum session, waiting up to 5000
        // ms.
        adminExec(QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity "
                                 "where application_name = 'kestrum' and datname = :d"),
                  {{"d", database.settings().database}});
        QVERIFY(upgrade.waitForFinished(20000));
        // A connection lost mid-run exits with 1 and writes a message to stderr.
        QCOMPARE(upgrade.exitCode(), 1);
        QVERIFY(!QString::fromUtf8(upgrade.readAllStandardError()).isEmpty());
    }
    // The desk ends its transaction first, so the checks and the rerun do not wait on its lock.
    desk.finish();
    // va is gone and 002_b is recorded: the numbered file was kept, but the views step left
    // nothing.
    QVERIFY(!relationExists(database.db(), QStringLiteral("public.va")));
    QCOMPARE(recordedFiles(database.db()).contains(QStringLiteral("002_b.sql")), true);

    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.out + run.err));
    // The rerun applies only the views file, not 002_b again, and va and vb come back.
    QCOMPARE(appliedLines(run.out), QStringList{"views/001_v.sql"});
    QVERIFY(relationExists(database.db(), QStringLiteral("public.va")));
    QVERIFY(relationExists(database.db(), QStringLiteral("public.vb")));
}

// With a desk holding its lock past the set time, the views step stops, names the desk's program and
// address, and leaves every view as it was; the next run after the desk is done applies them.
void TestSchemaUpgrade::viewsStepWaitsForALockOnlySoLong() {
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    schema.write(QStringLiteral("001_a.sql"), tableFile);
    schema.write(QStringLiteral("views/001_v.sql"), viewFile + secondViewFile);
    updatertest::Run run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The definition of vb before the change, for comparison after the failed run.
    const QString before = viewDefinition(database.db(), QStringLiteral("public.vb"));
    schema.write(QStringLiteral("views/001_v.sql"),
                 viewFile + "create or replace view public.vb as select kode, nama from public.ua;\n");

    DeskReadingView desk(database.settings(), QStringLiteral("public.vb"));
    QElapsedTimer clock;
    clock.start();
    // The lock wait is limited to 1 second.
    run = runKestrum(schema.args + QStringList{"--lock-timeout", "1"});
    // The run returns well under 20 seconds, instead of waiting until the desk ends.
    QVERIFY(clock.elapsed() < 20000);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("lebih dari 1 detik")) &&
                 run.err.contains(QStringLiteral("vb dipegang oleh")) &&
                 run.err.contains(QStringLiteral("meja-kasir")) && run.err.contains(QStringLiteral("views/001_v.sql")),
             qPrintable(run.err));
    // The views step is undone as a whole, so vb keeps its old definition and nothing is reported
    // as applied.
    QCOMPARE(viewDefinition(database.db(), QStringLiteral("public.vb")), before);
    QCOMPARE(appliedLines(run.out), QStringList{});
    desk.finish();

    // With the lock released, the same change applies, and vb now has nama.
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(appliedLines(run.out), QStringList{"views/001_v.sql"});
    QVERIFY(viewDefinition(database.db(), QStringLiteral("public.vb")).contains(QStringLiteral("nama")));

    // A time-out that is not a number of seconds is refused before anything runs.
    QCOMPARE(runKestrum(schema.args + QStringList{"--lock-timeout", "0"}).code, 2);
}

// Every view and function the views/ files define must be there after them; a run that leaves one
// out fails naming it, and a later run repairs one that went missing in between.
void TestSchemaUpgrade::viewMissingAfterTheViewsStepFailsTheRun() {
    EmptyDatabase database;
    SchemaFolder schema(database.settings());
    schema.write(QStringLiteral("001_a.sql"), tableFile);
    // vx is created and then dropped in the same file, so it is missing after the views step.
    schema.write(QStringLiteral("views/001_v.sql"),
                 viewFile + "create or replace function public.fa() returns int language sql as $$ select 1 $$;\n"
                            "create or replace view public.vx as select 1 as a;\ndrop view public.vx;\n");
    updatertest::Run run = schema.upgrade();
    // The run exits 1 naming only vx; va, which exists, is not named.
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("public.vx")) && !run.err.contains(QStringLiteral("public.va")),
             qPrintable(run.err));

    schema.write(QStringLiteral("views/001_v.sql"),
                 viewFile + "create or replace function public.fa() returns int language sql as $$ select 1 $$;\n");
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The function is dropped by hand while the file stays unchanged.
    db::exec(database.db(), QStringLiteral("drop function public.fa()"));
    run = schema.upgrade();
    QVERIFY2(run.code == 0, qPrintable(run.err));
    // The unchanged views file is run again because fa is missing, and fa() returns 1 again.
    QCOMPARE(appliedLines(run.out), QStringList{"views/001_v.sql"});
    QCOMPARE(db::queryValue(database.db(), QStringLiteral("select public.fa()")).toInt(), 1);
}

KALVORO_TEST_CLASS(TestSchemaUpgrade)

#include "tst_schemaupgrade.moc"
