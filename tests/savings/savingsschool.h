#pragma once

// The savings tests' school: the logged-in cashier Siti Kasir at a main window with the savings windows,
// two classes (VII A, VIII A) in the year 2026/2027 and the student Ahmad Fauzi (card S001, number
// 2026001, default savings password), with helpers for more students and ledger lines.

#include "admin/core/savingspassword.h"
#include "admin/core/useraccounts.h"
#include "admin/savings/savingsledger.h"
#include "admin/savings/savingswindows.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>

namespace savingstest {

using namespace testsupport;

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct SavingsSchool {
    FakeDialogs dialogs;
    Desk desk{registerSavingsWindows};
    db::Database& d = desk.t.db();
    QDate today = QDate::currentDate();
    qint64 cashier =
        useraccounts::createUser(d, QStringLiteral("KASIR"), QStringLiteral("Siti Kasir"), QStringLiteral("k"));
    qint64 vii = classSetting(QStringLiteral("VII"));
    qint64 viii = classSetting(QStringLiteral("VIII"));
    qint64 ahmad = student(QStringLiteral("S001"), QStringLiteral("2026001"), QStringLiteral("Ahmad Fauzi"));
    qint64 ahmadNow = enrol(ahmad, desk.year, vii);

    // Every window opened through openModal lands here; tests set what happens in it.
    std::function<void(QDialog&)> inWindow;
    QTemporaryDir out;
    std::unique_ptr<ModalScript> script;

    SavingsSchool() {
        db::RunCommand(d, QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi', "
                                         "alamat='Jl. Pesantren No. 12', notelp='0341-555123' where kode=1"));
        desk.login(QStringLiteral("kasir"), QStringLiteral("k"));
        script = std::make_unique<ModalScript>([this](QDialog& w) {
            if (inWindow)
                inWindow(w);
        });
    }

    qint64 insert(const char* table, const QVariantMap& values) {
        return db::insertRow(d, QString::fromLatin1(table), values);
    }
    qint64 classSetting(const QString& level) {
        return insert("tskelas", {{"kodekelas", insert("tmkelas", {{"kelas", level}})},
                                  {"koderuang", insert("tmruang", {{"ruang", "A"}})}});
    }
    // A student whose savings password is still the default (stored as a hash).
    qint64 student(const QString& barcode, const QString& noinduk, const QString& name) {
        return insert("tsiswa", {{"barcode", barcode},
                                 {"noinduk", noinduk},
                                 {"nama", name},
                                 {"pass", savingspassword::defaultHash(d, noinduk)}});
    }
    qint64 enrol(qint64 kodesiswa, qint64 year, qint64 setting, bool current = true) {
        return insert("tperiode", {{"kodethnpelajaran", year},
                                   {"kodesiswa", kodesiswa},
                                   {"kodeskelas", setting},
                                   {"isaktif", current},
                                   {"ismutasikeluar", !current}});
    }
    qint64 year(const QString& name) { return insert("tmthnpelajaran", {{"thnpelajaran", name}}); }

    // A ledger line written as the windows write it.
    void book(qint64 kodeperiode, qint64 kodesiswa, qint64 amount, bool deposit, const QDate& date, qint64 user = -1) {
        savings::Line line{kodeperiode, kodesiswa, date, 1, amount, deposit, user < 0 ? cashier : user};
        QVERIFY(savings::post(d, line) == savings::Outcome::Done);
    }
    qint64 balance(qint64 kodesiswa) { return savings::balance(d, kodesiswa); }
    qint64 count(const QString& sql) { return db::queryValue(d, sql).toLongLong(); }
    QString storedPassword(qint64 kodesiswa) {
        return db::queryValue(d, QStringLiteral("select pass from tsiswa where kode=:k"),
                              {{QStringLiteral("k"), kodesiswa}})
            .toString();
    }

    // The ribbon command of a window class.
    void open(const char* windowClass) { desk.w->ribbon->command(QLatin1String(windowClass))->trigger(); }

    // Exports the preview shown to PDF and returns its text.
    QString exportedText(ReportPreview& preview, const QString& name) {
        const QString pdf = out.filePath(name);
        FakeFiles files;
        files.paths = {pdf};
        preview.exportPdf();
        return pdfText(pdf);
    }
};

} // namespace savingstest
