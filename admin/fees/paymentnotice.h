#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class QTcpSocket;
class QWidget;
class Tftransaksipembayaran;

namespace db {
class Database;
}

// The payment desk's notice to the parents, written to the SMS gateway over the main window's relay
// connection.
namespace paymentnotice {

// The relay message of a visit: the student's name, class and guardian's number, and one line per payment
// action of the student period with this visit number and date (whatever its academic year), each named
// with the login year.
QByteArray compose(db::Database& database, qint64 period, int visit, const QDate& date, const QString& yearName);

// The relay connection of the main window the desk was opened from (opened again when the gateway closed
// it for being idle); nullptr when there is none.
QTcpSocket* relayConnection(QWidget* window);

// "SMS Ke Ortu": nothing without listed payments; "SMS Terkirim" once the whole message is written,
// "Server SMS\nBelum Aktif" when the connection is not open. Returns whether it was written.
bool send(Tftransaksipembayaran& desk);

} // namespace paymentnotice
