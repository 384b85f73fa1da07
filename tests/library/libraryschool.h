#pragma once

// A small school for the library tests: one class (VII Reguler A) in the desk's year, students with
// card codes, and books entered as the catalogue holds them.

#include "database/keys.h"
#include "database/queries.h"

#include <QDate>
#include <QString>

namespace librarytest {

struct LibrarySchool {
    db::Database& d;
    qint64 year = 0;
    qint64 classSetting = 0;

    LibrarySchool(db::Database& database, qint64 yearKey) : d(database), year(yearKey) {
        const qint64 level = insert("tmkelas", {{"kelas", "VII"}});
        const qint64 major = insert("tmjurusan", {{"jurusan", "Reguler"}});
        classSetting =
            insert("tskelas",
                   {{"kodekelas", level}, {"kodejurusan", major}, {"koderuang", insert("tmruang", {{"ruang", "A"}})}});
    }
    qint64 insert(const char* table, const QVariantMap& values) {
        return db::insertRow(d, QString::fromLatin1(table), values);
    }
    // Enrols a student in the school's class; returns the enrolment key.
    qint64 enrol(const QString& barcode, const QString& noinduk, const QString& name) {
        const qint64 student = insert("tsiswa", {{"barcode", barcode}, {"noinduk", noinduk}, {"nama", name}});
        return insert(
            "tperiode",
            {{"kodethnpelajaran", year}, {"kodesiswa", student}, {"kodeskelas", classSetting}, {"isaktif", true}});
    }
    qint64 book(const QString& barcode, const QString& noinduk, const QString& title, const QString& author = {}) {
        return insert("tbuku", {{"barcode", barcode},
                                {"noinduk", noinduk},
                                {"judul", title},
                                {"pengarang", author},
                                {"penerbit", QStringLiteral("Pustaka Ilmu")},
                                {"koderak", 0},
                                {"kodeklasifikasi", 0},
                                {"kodesumber", 0}});
    }
    qint64 count(const QString& sql, const db::Params& params = {}) {
        return db::queryValue(d, sql, params).toLongLong();
    }
};

} // namespace librarytest
