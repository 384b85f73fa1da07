#pragma once

// A small school for the academics tests: one academic year, classes VII and VIII (Reguler), a homeroom
// teacher, three current members of VII (entered out of number order), one of VIII, a leaver and a
// graduate of VII, and the data module of a workstation logged in to the year.

#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/markgrid.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/report/reporttests.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

namespace academicstest {

struct School {
    testsupport::TestDatabase t;
    QTemporaryDir folder;
    Tfmodul modul;
    Session session;
    qint64 year = 0;
    qint64 vii = 0, viii = 0;         // class settings "VII Reguler A", "VIII Reguler A"
    qint64 kelasVii = 0, reguler = 0; // their level and major
    qint64 wali = 0;
    qint64 ahmad = 0, budi = 0, citra = 0, dewi = 0; // enrolments: VII x3, VIII
    qint64 leaver = 0, graduate = 0;

    School() {
        year = add("tmthnpelajaran", {{"thnpelajaran", "2026/2027"}});
        reguler = add("tmjurusan", {{"jurusan", "Reguler"}});
        const qint64 room = add("tmruang", {{"ruang", "A"}});
        wali = add("tguru", {{"nama", "Ustadz Hasan Basri"}, {"isaktif", true}});
        add("tguru", {{"nama", "Ustadzah Nur Aini"}, {"isaktif", true}});
        add("tguru", {{"nama", "Pak Mutasi"}, {"isaktif", true}, {"ismutasi", true}});
        kelasVii = add("tmkelas", {{"kelas", "VII"}});
        vii = add("tskelas",
                  {{"kodekelas", kelasVii}, {"kodejurusan", reguler}, {"koderuang", room}, {"kodeguru", wali}});
        viii = add("tskelas",
                   {{"kodekelas", add("tmkelas", {{"kelas", "VIII"}})}, {"kodejurusan", reguler}, {"koderuang", room}});
        db::RunCommand(t.db(), QStringLiteral("update tidentitas set nama='Pondok Pesantren Al Hikmah', "
                                              "alamat='Jl. Pesantren 1, Kediri', notelp='0354-123456', "
                                              "kota='Kediri', kepsek='KH. Ahmad Fauzi' where kode=1"));
        citra = student("1003", "Citra Lestari", vii);
        ahmad = student("1001", "Ahmad Fauzan", vii);
        budi = student("1002", "Budi Santoso", vii);
        dewi = student("2001", "Dewi Sartika", viii);
        leaver = student("1004", "Eko Pindah", vii);
        graduate = student("1005", "Fajar Lulus", vii);
        db::RunCommand(t.db(), QStringLiteral("update tperiode set isaktif=false, ismutasikeluar=true where kode=:k"),
                       {{QStringLiteral("k"), leaver}});
        db::RunCommand(t.db(), QStringLiteral("update tperiode set isalumni=true where kode=:k"),
                       {{QStringLiteral("k"), graduate}});

        testsupport::writeProgramConfig(folder.path(), &t.name());
        connectDesk(modul);
        session.pathaplikasi = folder.path() + QLatin1Char('/');
        session.kodethnpelajaranlogin = year;
        session.adomthnpelajaran =
            row(QStringLiteral("select * from tmthnpelajaran where kode=:k"), {{QStringLiteral("k"), year}});
        session.loggedIn = true;
    }

    // Connects a workstation's data module (this one's, or a second desk's) to the school's database.
    void connectDesk(Tfmodul& desk) {
        QString name;
        if (!desk.ReadDBFile(folder.path(), name) || !desk.ConnectDB(name))
            qFatal("the data module cannot reach the test database");
    }

    qint64 add(const char* table, const QList<std::pair<const char*, QVariant>>& values) {
        QVariantMap map;
        for (const auto& [column, value] : values)
            map.insert(QLatin1String(column), value);
        return db::insertRow(t.db(), QLatin1String(table), map);
    }
    // A student and the enrolment; returns the enrolment.
    qint64 student(const char* noinduk, const char* nama, qint64 kelas) {
        const qint64 kode = add("tsiswa", {{"barcode", QStringLiteral("B") + QLatin1String(noinduk)},
                                           {"noinduk", noinduk},
                                           {"nama", nama},
                                           {"nohpwali", "081200000000"}});
        return add("tperiode", {{"kodethnpelajaran", year}, {"kodesiswa", kode}, {"kodeskelas", kelas}});
    }
    // A subject of a category, set for class VII at a position on the card.
    qint64 subject(const char* name, int category, int noraport) {
        const qint64 kode = add("tmpelajaran", {{"pelajaran", name}, {"kodekategori", category}});
        add("tspelajaran", {{"kodekelas", kelasVii},
                            {"kodejurusan", reguler},
                            {"kodepelajaran", kode},
                            {"kodeguru", wali},
                            {"noraport", noraport}});
        return kode;
    }
    qint64 count(const QString& sql, const db::Params& params = {}) {
        return db::queryValue(t.db(), sql, params).toLongLong();
    }
    QVariant value(const QString& sql, const db::Params& params = {}) { return db::queryValue(t.db(), sql, params); }
    QSqlRecord row(const QString& sql, const db::Params& params = {}) {
        const auto rows = db::queryRows(t.db(), sql, params);
        return rows.isEmpty() ? QSqlRecord() : rows.first();
    }
};

// Types a value into a cell of a mark grid; false when the grid refuses it.
inline bool typeMark(MarkGrid* grid, int row, const QString& field, const QVariant& value) {
    const int column = grid->columnOf(field);
    if (column < 0)
        return false;
    return grid->gridModel()->setData(grid->gridModel()->index(row, column), value, Qt::EditRole);
}

struct Printed {
    int previews = 0;
    QString pdf;
    QStringList pages;
    QList<QSizeF> sizes;
};

// Presses a print button and writes what the preview shows to a PDF, as its export does.
inline Printed print(QWidget& window, const QString& caption, const QTemporaryDir& dir) {
    Printed p;
    p.pdf = dir.filePath(QString(caption).remove(QLatin1Char('&')) + QStringLiteral(".pdf"));
    testsupport::ModalScript script([&](QDialog& d) {
        auto& preview = dynamic_cast<ReportPreview&>(d);
        ++p.previews;
        QString error;
        QVERIFY2(report::writePdf(preview.document(), p.pdf, &error), qPrintable(error));
    });
    testsupport::click(&window, caption);
    if (p.previews > 0) {
        p.pages = reporttest::pdfPages(p.pdf);
        p.sizes = reporttest::pdfPageSizes(p.pdf);
    }
    return p;
}

// Saves a PNG of a window for looking at it (ACADEMICS_SHOTS names the folder; nothing without it).
inline void shot(QWidget& w, const QString& name) {
    const QString folder = qEnvironmentVariable("ACADEMICS_SHOTS");
    if (!folder.isEmpty())
        w.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Keeps a copy of a printed PDF beside the window pictures (same folder as shot()).
inline void keepPdf(const QString& pdf, const QString& name) {
    const QString folder = qEnvironmentVariable("ACADEMICS_SHOTS");
    if (folder.isEmpty())
        return;
    const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    QFile::remove(target);
    QFile::copy(pdf, target);
}

} // namespace academicstest
