#pragma once

#include <QList>
#include <QString>

// The keyword auto-reply's rules, apart from the database: which text is a keyword, whose number is
// whose, and the reply's text.
namespace autoreply {

// A phone number in one form for comparing: blanks, "-" and "." dropped, "+62…" and "62…" read as
// "0…". Empty when the number has no digit or holds anything but digits after that.
QString normaliseNumber(const QString& number);
// True when both numbers normalise to the same non-empty number.
bool sameNumber(const QString& a, const QString& b);

// The message as a keyword: characters up to code 32 cut at both ends, letters a to z upper-cased.
QString keyword(const QString& text);

// One payment action a keyword selects, with the student's guardian number.
struct PaymentRow {
    QString nama;
    QString ket1;
    QString nohpwali;
};

// The reply to `sender` from the rows of one view, in their order: only rows whose guardian number is the
// sender's count; empty when none does. "Pa/pi anda yg bernama <nama> Sudah Melakukan " and every
// payment's ket1 followed by CR LF.
QString reply(const QString& sender, const QList<PaymentRow>& rows);

} // namespace autoreply
