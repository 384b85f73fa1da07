/*
 * Drives the cash receipt and disbursement windows end to end through a Bookkeeper fixture, then
 * checks what reached the tmtransaksi header table and the tdtransaksi line table. Each test sets
 * callbacks on the fixture (inList, inInput, inBook) that run when the matching window opens, then
 * opens a list window by name. The list callback clicks "Tambah" or "Edit", and the input callback
 * runs before that click returns. After the windows close, helper queries turn every stored row
 * into one text, so a whole table can be compared with one expected string.
 */
#include "admin/accounting/cashbook.h"
#include "tests/accounting/bookkeeper.h"
#include "tests/accounting/feepayments.h"
#include "tests/support/testmain.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace testsupport;
using namespace accountingtest;

namespace {

// The rows a statement returns, one text each, joined by ";".
QString stored(db::Database& d, const QString& sql) {
    // The coalesce turns an empty result into '' rather than null, so an empty table compares
    // equal to an empty QString. Each row comes out in PostgreSQL record form, e.g.
    // (2026-09-30,0,0,xxx,42,0), with texts that contain spaces in double quotes and nulls as
    // nothing between commas.
    return db::queryValue(d, QStringLiteral("select coalesce(string_agg(t::text, ';'), '') from (") + sql +
                                 QStringLiteral(") t"))
        .toString();
}

QString headers(db::Database& d) {
    return stored(d, QStringLiteral("select tgl, kodeperiode, ke, nokwitansi, kodeuser, kodethnpelajaran "
                                    "from tmtransaksi order by kode"));
}

// The expected strings in the tests spell out these 17 columns in this order, so adding or
// reordering one changes every expectation.
QString lines(db::Database& d) {
    return stored(d, QStringLiteral("select kodemtransaksi, tgl_post, koderoot3, kodejenispembayaran, "
                                    "kodeuraianpembayaran, kodebulan, besarpembayaran, ket1, ket2, ket3, ket4, "
                                    "ket5, debet, kredit, ispembayaran, ismasuk, ispost from tdtransaksi "
                                    "order by kode"));
}

// Gives the yyyy-mm-dd form that the expected record texts use for date columns, e.g. 2026-09-30.
QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

} // namespace

class CashWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A receipt and a disbursement of equal amount on one day, entered through the windows: each in
    // its own list, both in the cash book, whose day balances to 0; header and line as stored.
    void receiptAndDisbursementOfOneDay() {
        Bookkeeper b;
        const QDate today = QDate::currentDate();
        // The list grid shows dates as dd/MM/yyyy, so the expected list row is built with that
        // format.
        const QString day = today.toString(QStringLiteral("dd/MM/yyyy"));
        const qint64 admin = b.admin();
        QStringList offered;
        bool itemsEnabled = true;

        // Runs once for each input window, so offered and itemsEnabled hold only what the latest
        // window offered, and each is checked right after its b.open.
        b.inInput = [&](CashInput& w) {
            QCOMPARE(w.dateBox->value(), today);
            QCOMPARE(w.accountBox->text(), QString()); // nothing chosen yet
            // The padded description checks trimming: both the list row and the stored ket columns
            // show it without the spaces.
            fillEntry(w, today,
                      w.objectName() == QLatin1String("finputkasmasuk") ? "Infaq dan Sodaqoh" : "Beban Gaji Ustadz",
                      QStringLiteral("  Infaq Jumat pekan kedua  "), QStringLiteral("1500000"));
            offered.clear();
            for (int i = 0; i < w.itemBox->count(); ++i)
                offered << w.itemBox->itemText(i);
            itemsEnabled = w.itemBox->isEnabled();
            // Only the receipt's account has an item beyond the empty one, so only that entry gets
            // an item; the disbursement line keeps 0 in both item columns.
            if (w.itemBox->count() > 1)
                w.itemBox->setText(QStringLiteral("Infaq Jumat"));
            click(&w, QStringLiteral("Simpan"));
            QCOMPARE(w.result(), int(QDialog::Accepted));
        };
        b.inList = [&](CashList& w) {
            QCOMPARE(w.fromBox->value(), today);
            QCOMPARE(w.toBox->value(), today);
            QCOMPARE(w.grid->rowCount(), 0);
            QVERIFY(!w.editButton->isEnabled());
            // The input window runs inside this click, so the grid goes from 0 rows to the saved
            // entry, which appears with its amount grouped as 1.500.000.
            click(&w, QStringLiteral("Tambah"));
            // A cash receipt is cash: nothing in the corrections' column.
            QCOMPARE(rows(w), QStringList{day + QStringLiteral("|Infaq Jumat pekan kedua|1.500.000") +
                                          (w.postButton ? QStringLiteral("|0") : QString())});
            QCOMPARE(w.grid->currentRow(), 0); // the saved entry is chosen
            QVERIFY(w.editButton->isEnabled());
            click(&w, QStringLiteral("Keluar"));
        };
        b.open("Tfkasmasuk");
        // The account's own item follows the unbound (empty) one.
        QCOMPARE(offered, (QStringList{QString(), QStringLiteral("Infaq Jumat")}));
        QVERIFY(itemsEnabled);
        b.open("Tfkaskeluar");
        // An account without items of its own: only the unbound item, nothing to choose.
        QCOMPARE(offered, QStringList{QString()});
        QVERIFY(!itemsEnabled);
        QVERIFY(b.dialogs.messages.isEmpty());

        const QString t = iso(today);
        // Both headers carry period, sequence and school year 0, receipt number xxx and the
        // signed-in admin as user.
        QCOMPARE(headers(b.db()), QStringLiteral("(%1,0,0,xxx,%2,0);(%1,0,0,xxx,%2,0)").arg(t).arg(admin));
        // The receipt line has the header id 1, its amount in debet and ismasuk t; the
        // disbursement line has id 2, its amount in kredit and ismasuk f. Both have ket5 empty and
        // ispost t.
        QCOMPARE(lines(b.db()),
                 QStringLiteral("(1,%1,%2,%3,%4,0,0,\"Infaq Jumat pekan kedua\",\"Infaq Jumat pekan kedua\","
                                "\"Infaq Jumat pekan kedua\",\"Infaq Jumat pekan kedua\",,1500000,0,f,t,t);"
                                "(2,%1,%5,0,0,0,0,\"Infaq Jumat pekan kedua\",\"Infaq Jumat pekan kedua\","
                                "\"Infaq Jumat pekan kedua\",\"Infaq Jumat pekan kedua\",,0,1500000,f,f,t)")
                     .arg(t)
                     .arg(b.donations)
                     .arg(b.infaq)
                     .arg(b.infaqItem)
                     .arg(b.salaries));

        QString pdf;
        b.inBook = [&](BookList& w) {
            QCOMPARE(w.objectName(), QStringLiteral("fbukukas"));
            QCOMPARE(w.grid->rowCount(), 2);
            // Equal debet and kredit footers are what make the day's balance 0.
            QCOMPARE(w.grid->footerText(QStringLiteral("debet")), QStringLiteral("Rp1.500.000"));
            QCOMPARE(w.grid->footerText(QStringLiteral("kredit")), QStringLiteral("Rp1.500.000"));
            pdf = b.printed(w);
        };
        b.open("Tfbukukas");
        QVERIFY2(pdf.contains(QStringLiteral("BUKU KAS")), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("Pondok Pesantren Darul Ilmi")));
        QVERIFY(pdf.contains(QStringLiteral("Infaq Jumat pekan kedua")));
        QVERIFY(QRegularExpression(QStringLiteral("Total :\\s+1\\.500\\.000\\s+1\\.500\\.000")).match(pdf).hasMatch());
        // The \s after the 0 makes the balance end there, so a longer figure that begins with 0
        // does not match.
        QVERIFY2(QRegularExpression(QStringLiteral("Saldo :\\s+0\\s")).match(pdf).hasMatch(), qPrintable(pdf));
        QVERIFY(pdf.contains(QStringLiteral("Halaman 1 dari 1")));
    }

    // Editing changes date, account, item, description and amount of the entry's header and line, for
    // both kinds, and writes no further row.
    void editingStoresWhatItShows_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("kind");
        // The kind travels as an int because QFETCH needs a registered type; it is cast back to
        // cash::Kind below.
        QTest::newRow("receipt") << "Tfkasmasuk" << int(cash::Kind::Receipt);
        QTest::newRow("disbursement") << "Tfkaskeluar" << int(cash::Kind::Disbursement);
    }
    void editingStoresWhatItShows() {
        QFETCH(QString, window);
        QFETCH(int, kind);
        Bookkeeper b;
        const auto k = cash::Kind(kind);
        const QDate first(2026, 9, 1);
        const QDate second(2026, 9, 30);
        cash::Entry old;
        old.date = first;
        old.account = b.salaries;
        old.description = QStringLiteral("Honor lama");
        old.amount = 100000;
        const qint64 user = 42;
        // Stored directly, with user 42, so the checks can show that editing keeps the original
        // user; the returned id is the header that the line points to.
        const qint64 header = cash::saveEntry(b.db(), k, old, user);

        b.inInput = [&](CashInput& w) {
            QCOMPARE(w.dateBox->value(), first);
            QCOMPARE(w.accountBox->text(), QStringLiteral("Beban Gaji Ustadz"));
            QCOMPARE(w.descriptionBox->toPlainText(), QStringLiteral("Honor lama"));
            QCOMPARE(w.amountBox->value(), 100000.0);
            w.dateBox->setValue(second);
            // Moving to an account with its own items enables the item box, which was disabled for
            // the old account.
            w.accountBox->setText(QStringLiteral("Infaq dan Sodaqoh"));
            QVERIFY(w.itemBox->isEnabled());
            w.itemBox->setText(QStringLiteral("Infaq Jumat"));
            w.descriptionBox->setPlainText(QStringLiteral("Honor baru"));
            typeInto(w.amountBox, QStringLiteral("250000"));
            click(&w, QStringLiteral("Simpan"));
        };
        b.inList = [&](CashList& w) {
            // The range must cover both dates so that the entry is listed before the edit and
            // still listed after its date moves to the 30th.
            showDays(w, first, second);
            QCOMPARE(w.grid->rowCount(), 1);
            w.grid->setCurrentRow(0);
            click(&w, QStringLiteral("Edit"));
            // isnew false shows the window saved over the chosen entry instead of adding one.
            QVERIFY(!w.isnew);
            QCOMPARE(rows(w), QStringList{QStringLiteral("30/09/2026|Honor baru|250.000") +
                                          (w.postButton ? QStringLiteral("|0") : QString())});
        };
        b.open(window.toLatin1().constData());
        QVERIFY2(b.dialogs.messages.isEmpty(), qPrintable(b.dialogs.texts().join('|')));
        // There is still a single header: its date has moved, and its user is still 42, not the
        // admin who edited.
        QCOMPARE(headers(b.db()), QStringLiteral("(2026-09-30,0,0,xxx,42,0)"));
        const bool receipt = k == cash::Kind::Receipt;
        // For both kinds the line takes the new account, the item ids and the description in ket1
        // to ket4. Only the side of the amount and ismasuk follow the kind; e.g. a disbursement
        // gives debet 0, kredit 250000 and ismasuk f.
        QCOMPARE(lines(b.db()),
                 QStringLiteral("(%1,2026-09-30,%2,%3,%4,0,0,\"Honor baru\",\"Honor baru\",\"Honor baru\","
                                "\"Honor baru\",,%5,%6,f,%7,t)")
                     .arg(header)
                     .arg(b.donations)
                     .arg(b.infaq)
                     .arg(b.infaqItem)
                     .arg(receipt ? 250000 : 0)
                     .arg(receipt ? 0 : 250000)
                     .arg(receipt ? 't' : 'f'));
    }

    // "Simpan" refuses what is missing with its message and writes nothing; a failing save shows the
    // error, writes neither header nor line, and keeps the window open with what was typed.
    void incompleteOrFailingSaveWritesNothing() {
        Bookkeeper b;
        struct Case {
            const char* account;
            const char* description;
            const char* amount;
            const char* message;
        };
        // A description of spaces counts as missing, and an empty amount counts as 0, so it gets
        // the same message as "0".
        const Case cases[] = {
            {"", "Sumbangan wali santri", "50000", "Isikan Dahulu Level Akuntansi"},
            {"Infaq dan Sodaqoh", "   ", "50000", "Isikan Dahulu Keterangan"},
            {"Infaq dan Sodaqoh", "Sumbangan wali santri", "0", "Besar Harus Lebih Dari 0"},
            {"Infaq dan Sodaqoh", "Sumbangan wali santri", "", "Besar Harus Lebih Dari 0"},
        };
        b.inInput = [&](CashInput& w) {
            for (const Case& c : cases) {
                // Clearing before each case lets the comparison see only that case's messages.
                b.dialogs.clear();
                fillEntry(w, QDate(2026, 10, 5), QString::fromLatin1(c.account), QString::fromLatin1(c.description),
                          QString::fromLatin1(c.amount));
                click(&w, QStringLiteral("Simpan"));
                QCOMPARE(b.dialogs.texts(QStringLiteral("warning")), QStringList{QString::fromLatin1(c.message)});
                QVERIFY(w.isVisible());
                // Rejected with the window still visible means the refusal left the dialog open
                // for correction rather than closing it.
                QCOMPARE(w.result(), int(QDialog::Rejected));
            }
            // The line cannot be stored: neither is the header.
            b.desk.t.asOwner(QStringLiteral("create function refuse_line() returns trigger language plpgsql "
                                            "as $$ begin raise exception 'baris ditolak'; end $$"));
            b.desk.t.asOwner(QStringLiteral("create trigger refuse before insert on tdtransaksi for each row "
                                            "execute function refuse_line()"));
            b.dialogs.clear();
            fillEntry(w, QDate(2026, 10, 5), QStringLiteral("Infaq dan Sodaqoh"),
                      QStringLiteral("Sumbangan wali santri"), QStringLiteral("50000"));
            click(&w, QStringLiteral("Simpan"));
            // Exactly one message, of kind error, carrying the database's own text; the window
            // keeps what was typed.
            QCOMPARE(b.dialogs.messages.size(), 1);
            QCOMPARE(b.dialogs.messages.first().kind, QStringLiteral("error"));
            QVERIFY(b.dialogs.messages.first().text.contains(QStringLiteral("baris ditolak")));
            QVERIFY(w.isVisible());
            QCOMPARE(w.descriptionBox->toPlainText(), QStringLiteral("Sumbangan wali santri"));
            QCOMPARE(w.amountBox->value(), 50000.0);
            QCOMPARE(w.accountBox->text(), QStringLiteral("Infaq dan Sodaqoh"));
            click(&w, QStringLiteral("Batal"));
        };
        b.inList = [&](CashList& w) { click(&w, QStringLiteral("Tambah")); };
        b.open("Tfkasmasuk");
        // The four refused cases and the failing save together must leave both tables without
        // rows.
        QCOMPARE(headers(b.db()), QString());
        QCOMPARE(lines(b.db()), QString());
    }
};

KALVORO_TEST_CLASS(CashWindowsTest)
#include "tst_cash_windows.moc"
