#pragma once

#include "common/report/report.h"
#include "common/report/schoolheader.h"

#include <QDate>
#include <QList>
#include <QString>

// The prints of the cash lists and books (A4), built from the rows their windows show.
namespace cashreports {

struct Line {
    QDate date;
    QString text; // the description, or the account's name in the ledger
    qint64 debet = 0;
    qint64 kredit = 0;
    qint64 correction = 0; // a fee correction's amount in the receipts list: no cash
};

// Every print names what it lists under its title (`scope`: the dates, the account), none when empty.

// "BUKU KAS MASUK" / "BUKU KAS KELUAR": one column of amounts ("Debet" or "Kredit") and its "Total : ";
// the receipts list shows corrections in a column of their own with their own total.
report::Report cashList(const report::SchoolHeader& school, const QString& title, const QString& scope,
                        const QString& amountHeading, bool debet, const QList<Line>& lines);

// "BUKU KAS" and "BUKU JURNAL": debet and kredit in the order of the screen, "Total : " and "Saldo : ".
report::Report cashBook(const report::SchoolHeader& school, const QString& title, const QString& scope,
                        const QList<Line>& lines);

// "BUKU BESAR": one line per account, "Total : " and "Saldo : ".
report::Report ledger(const report::SchoolHeader& school, const QList<Line>& lines);

} // namespace cashreports
