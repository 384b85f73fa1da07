#pragma once

#include "common/report/report.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The student cards: the student card ("KTA") and the guardian card ("KARTU MUHRIM"), two cards across on
// paper 199 x 299 mm, one card per student (tsiswa rows), with the card settings (the tskartu row).
namespace reports {

struct CardSettings {
    QSqlRecord settings; // tskartu row 1; empty: no background, stamp or signatory
    QString city;        // the school's city, before the print date
    QDate printed;
};

// "Kediri, 7 Maret 2009": the place of birth and the date as stored in words, or the date of birth
// printed when no such text was stored (students registered through the form).
QString placeAndDateOfBirth(const QSqlRecord& student);

report::Report kartuPelajar(const CardSettings& card, const QList<QSqlRecord>& students);
report::Report kartuMuhrim(const CardSettings& card, const QList<QSqlRecord>& students);

// "1001 Ahmad" for each student whose barcode cannot be printed as a Code 128 (code set A) symbol.
QStringList unprintableCodes(const QList<QSqlRecord>& students);

} // namespace reports
