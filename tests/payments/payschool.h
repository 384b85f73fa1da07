#pragma once

// The payment school of the fee tests with a fee of every other kind, and a cashier at the logged-in main
// window who drives the windows a test script gives per window (by objectName).

#include "admin/core/useraccounts.h"
#include "admin/fees/feeentrywindow.h"
#include "admin/fees/feewindows.h"
#include "common/datagrid.h"
#include "common/lookupbox.h"
#include "common/ribbon.h"
#include "database/queries.h"
#include "tests/fees/paymentschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"

#include <QDialog>
#include <QHash>
#include <QTest>
#include <functional>
#include <memory>

namespace paytest {

using namespace testsupport;

// Installment "Uang Gedung" (Bangunan 200 000, Sarana 100 000), per item "Seragam" (Baju 150 000,
// Sepatu 90 000), voluntary "Infaq" (Infaq Masjid, no amount).
struct OtherFees {
    paymenttest::FeeSchool& s;
    qint64 gedung = s.feeType(QStringLiteral("Uang Gedung"), "isangsuran");
    qint64 bangunan = s.item(QStringLiteral("Bangunan"));
    qint64 sarana = s.item(QStringLiteral("Sarana"));
    qint64 seragam = s.feeType(QStringLiteral("Seragam"), "isperitem");
    qint64 baju = s.item(QStringLiteral("Baju"));
    qint64 sepatu = s.item(QStringLiteral("Sepatu"));
    qint64 infaq = s.feeType(QStringLiteral("Infaq"), "issukarela");
    qint64 masjid = s.item(QStringLiteral("Infaq Masjid"));

    explicit OtherFees(paymenttest::FeeSchool& school) : s(school) { tariffs(s); }
    // The same tariffs in another year's school.
    void tariffs(paymenttest::FeeSchool& in) const {
        in.tariff(gedung, bangunan, 200000);
        in.tariff(gedung, sarana, 100000);
        in.tariff(seragam, baju, 150000);
        in.tariff(seragam, sepatu, 90000);
        in.tariff(infaq, masjid, 0);
    }
};

struct Cashier {
    FakeDialogs dialogs;
    Desk desk{registerFeeWindows};
    paymenttest::FeeSchool school{desk.t.db(), desk.year};
    OtherFees fees{school};
    qint64 ahmad = school.enrol(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
    QDate today = QDate::currentDate();
    // What happens in each window as it opens, by the window's objectName or class name.
    QHash<QString, std::function<void(QDialog&)>> in;
    std::unique_ptr<ModalScript> script;

    Cashier() {
        useraccounts::createUser(db(), QStringLiteral("KASIR"), QStringLiteral("Siti Kasir"), QStringLiteral("k"));
        db::RunCommand(db(), QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi' where kode=1"));
        db::RunCommand(db(), QStringLiteral("update tsthnpelajaran set kodethnpelajaran=:y where kode=1"),
                       {{QStringLiteral("y"), desk.year}});
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        script = std::make_unique<ModalScript>([this](QDialog& d) {
            auto step = in.constFind(d.objectName());
            if (step == in.cend())
                step = in.constFind(QString::fromLatin1(d.metaObject()->className()));
            if (step != in.cend())
                (*step)(d);
        });
    }
    db::Database& db() { return desk.t.db(); }
    qint64 user() const { return desk.w->session.kodeuserlogin; }
    qint64 count(const QString& sql) { return school.count(sql); }
    void open(const char* windowClass) { desk.w->ribbon->command(QLatin1String(windowClass))->trigger(); }
};

inline void choose(LookupBox* box, const QString& text) {
    box->setText(text);
    QCOMPARE(box->text(), text);
}

inline void payIn(FeeEntryWindow& w, qint64 amount) {
    typeInto(w.amountBox, QString::number(amount));
    click(&w, QStringLiteral("Bayar"));
}

inline QStringList columnValues(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->value(row, field).toString();
    return out;
}

} // namespace paytest
