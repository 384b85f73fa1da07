/*
 * Builds the test school in a `TestDatabase`, using `add` to insert rows and keep the keys they
 * return. It then writes a program config into a temporary folder and points `modul` at the same
 * database, stopping the test run if it cannot connect. Students go in through `student`, which
 * inserts the given columns and then enrols them with `enrol`. `count` and `row` read results
 * back, and the free helpers `column` and `columns` read a grid column and build a column map.
 */
#pragma once

// A small school for the register's tests: two academic years, three classes, two dormitory rooms, the
// school's identity, and the data module of a workstation logged in to the later year.

#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/datagrid.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/support/testdb.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

namespace studenttest {

struct School {
    // Declared before `modul`, so the database outlives the module's connection: members are
    // destroyed in reverse order.
    testsupport::TestDatabase t;
    QTemporaryDir folder;
    Tfmodul modul;
    Session session;
    qint64 lastYear = 0;
    qint64 year = 0;
    qint64 vii = 0, viii = 0, ix = 0; // class settings "VII Reguler A" ...
    qint64 ali = 0, aisyah = 0;       // dormitory rooms

    School() {
        db::Database& d = t.db();
        lastYear = add("tmthnpelajaran", {{"thnpelajaran", "2025/2026"}});
        year = add("tmthnpelajaran", {{"thnpelajaran", "2026/2027"}});
        const qint64 major = add("tmjurusan", {{"jurusan", "Reguler"}});
        const qint64 room = add("tmruang", {{"ruang", "A"}});
        qint64* settings[] = {&vii, &viii, &ix};
        const char* levels[] = {"VII", "VIII", "IX"};
        for (int i = 0; i < 3; ++i)
            *settings[i] = add(
                "tskelas",
                {{"kodekelas", add("tmkelas", {{"kelas", levels[i]}})}, {"kodejurusan", major}, {"koderuang", room}});
        ali = add("tmkamar", {{"kamar", "Ali"}});
        aisyah = add("tmkamar", {{"kamar", "Aisyah"}});
        // The identity row `kode=1` is updated, not inserted.
        db::RunCommand(d, QStringLiteral("update tidentitas set nama='Pondok Pesantren Al Hikmah', "
                                         "alamat='Jl. Pesantren 1, Kediri', notelp='0354-123456', kota='Kediri' "
                                         "where kode=1"));

        testsupport::writeProgramConfig(folder.path(), &t.name());
        QString name;
        // `ReadDBFile` fills `name` from the config written into `folder`, and `ConnectDB` opens
        // it. A failure stops the whole test run.
        if (!modul.ReadDBFile(folder.path(), name) || !modul.ConnectDB(name))
            qFatal("the data module cannot reach the test database");
        // The path ends in a slash.
        session.pathaplikasi = folder.path() + QLatin1Char('/');
        session.kodethnpelajaranlogin = year;
        session.loggedIn = true;
    }

    // Inserts one row from column and value pairs and returns the key given back by
    // `db::insertRow`.
    qint64 add(const char* table, const QList<std::pair<const char*, QVariant>>& values) {
        QVariantMap row;
        for (const auto& [column, value] : values)
            row.insert(QLatin1String(column), value);
        return db::insertRow(t.db(), QLatin1String(table), row);
    }

    // A student as the import or an older installation leaves one: the given columns, no password.
    qint64 student(const QVariantMap& columns, qint64 kodeskelas, qint64 kodekamar = 0, qint64 inYear = 0) {
        const qint64 kode = db::insertRow(t.db(), QStringLiteral("tsiswa"), columns);
        enrol(kode, kodeskelas, kodekamar, inYear);
        return kode;
    }
    // An `inYear` of 0 enrols the student in `year`, the session's year. `kodekamar` is stored as
    // given, 0 included.
    qint64 enrol(qint64 kodesiswa, qint64 kodeskelas, qint64 kodekamar = 0, qint64 inYear = 0) {
        return add("tperiode", {{"kodethnpelajaran", inYear ? inYear : year},
                                {"kodesiswa", kodesiswa},
                                {"kodeskelas", kodeskelas},
                                {"kodekamar", kodekamar}});
    }

    qint64 count(const QString& sql, const db::Params& params = {}) {
        return db::queryValue(t.db(), sql, params).toLongLong();
    }
    // With no matching row this yields an empty `QSqlRecord`, whose values are invalid variants.
    QSqlRecord row(const QString& sql, const db::Params& params = {}) {
        const auto rows = db::queryRows(t.db(), sql, params);
        return rows.isEmpty() ? QSqlRecord() : rows.first();
    }
};

// The values of one column of a grid, in its order.
inline QStringList column(const DataGrid* grid, const QString& field) {
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->value(row, field).toString();
    return values;
}

inline QVariantMap columns(const QList<std::pair<const char*, QVariant>>& values) {
    QVariantMap map;
    for (const auto& [column, value] : values)
        map.insert(QLatin1String(column), value);
    return map;
}

} // namespace studenttest
