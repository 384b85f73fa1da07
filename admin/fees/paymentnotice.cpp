/*
 * Builds the parents' SMS notice for the payment desk's current visit and writes it to the SMS
 * gateway. compose reads the student's row and the short description of each journal line of the
 * period, visit number and date, and turns them into one relay message. send builds that message
 * inside guarded and stops when that returns false. It then finds the relay socket by walking up
 * to the main window and writes the whole message in one call.
 */
#include "admin/fees/paymentnotice.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/fees/tftransaksipembayaran.h"
#include "common/dialogs.h"
#include "common/inputboxes.h"
#include "common/relay/relaymessage.h"
#include "database/queries.h"

#include <QLineEdit>
#include <QTcpSocket>

namespace paymentnotice {

QByteArray compose(db::Database& database, qint64 period, int visit, const QDate& date, const QString& yearName) {
    // QList::value gives an empty record when the period has no row, so the notice then carries
    // empty name, class and phone.
    const QSqlRecord student =
        db::queryRows(database, QStringLiteral("select * from qrdaftarsiswa where kodeperiode=:p"),
                      {{QStringLiteral("p"), period}})
            .value(0);
    relay::Notice notice;
    notice.name = student.value(QStringLiteral("nama")).toString();
    notice.className = student.value(QStringLiteral("skelas")).toString();
    notice.phone = student.value(QStringLiteral("nohpwali")).toString();
    // Ordering by kodedtransaksi lists the items in the order the journal lines were written.
    const auto lines =
        db::queryRows(database,
                      QStringLiteral("select ket1 from qrviewpembayaran where kodeperiode=:p and ke=:ke and tgl=:tgl1 "
                                     "order by kodedtransaksi"),
                      {{QStringLiteral("p"), period}, {QStringLiteral("ke"), visit}, {QStringLiteral("tgl1"), date}});
    for (const QSqlRecord& line : lines)
        notice.items << relay::itemLine(line.value(0).toString(), yearName);
    return relay::compose(notice);
}

QTcpSocket* relayConnection(QWidget* window) {
    // The nearest Tfmain ancestor decides; when it is not relay-ready the result is nullptr even
    // if a further ancestor exists.
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* main = qobject_cast<Tfmain*>(w))
            return main->relayReady() ? &main->relaySocket : nullptr;
    return nullptr;
}

bool send(Tftransaksipembayaran& desk) {
    if (desk.payments.rowCount() == 0) {
        Dialogs::instance().warning(&desk, QStringLiteral("Belum Ada Pembayaran Untuk Dikirim"));
        return false;
    }
    QByteArray message;
    if (!guarded(&desk, [&] {
            message = compose(desk.modul().Connection, desk.period(), desk.visitBox->value(), desk.dateBox->value(),
                              desk.yearBox->text());
        }))
        return false;
    QTcpSocket* relay = relayConnection(&desk);
    if (!relay || relay->state() != QAbstractSocket::ConnectedState) {
        Dialogs::instance().information(&desk, QStringLiteral("Server SMS\nBelum Aktif"));
        return false;
    }
    // One write; the gateway cuts its stream into messages, so nothing else may go between.
    const qint64 written = relay->write(message);
    relay->flush();
    // A short write counts as failure; abort drops the connection and any data still queued on it.
    if (written != message.size()) {
        Dialogs::instance().error(&desk, relay->errorString());
        relay->abort();
        return false;
    }
    Dialogs::instance().information(&desk, QStringLiteral("SMS Terkirim"));
    return true;
}

} // namespace paymentnotice
