#pragma once

// A logged-in main window with the cash windows and books, two accounts of the demo chart and their
// bookkeeping items, and scripts for the windows each command opens.

#include "admin/accounting/accountingwindows.h"
#include "admin/accounting/booklist.h"
#include "admin/accounting/cashinput.h"
#include "admin/accounting/cashlist.h"
#include "common/datagrid.h"
#include "common/inputboxes.h"
#include "common/lookupbox.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "database/keys.h"
#include "database/queries.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/widgets.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace accountingtest {

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Bookkeeper {
    testsupport::FakeDialogs dialogs;
    testsupport::Desk desk{registerAccountingWindows};
    qint64 donations = 0; // "Infaq dan Sodaqoh", with the item "Infaq Jumat"
    qint64 salaries = 0;  // "Beban Gaji Ustadz", without items of its own
    qint64 infaq = 0, infaqItem = 0;

    std::function<void(CashList&)> inList;
    std::function<void(CashInput&)> inInput;
    std::function<void(BookList&)> inBook;
    std::function<void(ReportPreview&)> inPreview;
    std::unique_ptr<testsupport::ModalScript> script;

    Bookkeeper() {
        desk.loginAsAdministrator();
        donations = insert("troot3", {{"kodetroot2", 7}, {"root3", "Infaq dan Sodaqoh"}});
        salaries = insert("troot3", {{"kodetroot2", 8}, {"root3", "Beban Gaji Ustadz"}});
        infaq = insert("tmjenispembayaran", {{"jenispembayaran", "Infaq"}, {"koderoot3", donations}});
        infaqItem = insert("tmuraianpembayaran", {{"uraianpembayaran", "Infaq Jumat"}});
        insert("tspembayaran", {{"kodethnpelajaran", desk.year},
                                {"kodekelas", 0},
                                {"kodejurusan", 0},
                                {"kodejenispembayaran", infaq},
                                {"kodeuraianpembayaran", infaqItem},
                                {"besar", 0}});
        db::RunCommand(db(), QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi', "
                                            "alamat='Jl. Pesantren No. 12' where kode=1"));
        // After the login, which drives its own dialog. Input windows first: they open over the lists.
        script = std::make_unique<testsupport::ModalScript>([this](QDialog& d) {
            if (auto* input = qobject_cast<CashInput*>(&d)) {
                if (inInput)
                    inInput(*input);
            } else if (auto* list = qobject_cast<CashList*>(&d)) {
                if (inList)
                    inList(*list);
            } else if (auto* book = qobject_cast<BookList*>(&d)) {
                if (inBook)
                    inBook(*book);
            } else if (auto* preview = qobject_cast<ReportPreview*>(&d); preview && inPreview) {
                inPreview(*preview);
            }
        });
    }

    db::Database& db() { return desk.t.db(); }
    qint64 insert(const char* table, const QVariantMap& values) {
        return db::insertRow(db(), QString::fromLatin1(table), values);
    }
    // The ribbon's command of the window.
    void open(const char* windowClass) { desk.w->ribbon->command(QLatin1String(windowClass))->trigger(); }
    // The user ADMIN's key, the recording user of what the windows write.
    qint64 admin() {
        return db::queryValue(db(), QStringLiteral("select kode from tuser where usr='ADMIN'")).toLongLong();
    }

    // Prints the shown list through its preview into a PDF and returns its text.
    QString printed(BookList& list) {
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("buku.pdf"));
        inPreview = [&](ReportPreview& p) {
            testsupport::FakeFiles files;
            files.paths = {pdf};
            p.exportPdf();
        };
        testsupport::click(&list, QStringLiteral("Print"));
        inPreview = nullptr;
        return pdfText(pdf);
    }
};

// Fills the input window as a user would; an empty account leaves the placeholder chosen.
inline void fillEntry(CashInput& w, const QDate& day, const QString& account, const QString& description,
                      const QString& amount) {
    w.dateBox->setValue(day);
    if (account.isEmpty())
        w.accountBox->setCurrentIndex(0);
    else
        w.accountBox->setText(account);
    w.descriptionBox->setPlainText(description);
    testsupport::typeInto(w.amountBox, amount);
}

inline void showDays(BookList& w, const QDate& from, const QDate& to) {
    w.fromBox->setValue(from);
    w.toBox->setValue(to);
    testsupport::click(&w, QStringLiteral("Tampilkan"));
}

// The shown rows, one text each: "dd/MM/yyyy|description|amount columns".
inline QStringList rows(const BookList& w) {
    QStringList out;
    for (int row = 0; row < w.grid->rowCount(); ++row) {
        QStringList cells;
        for (int col = 1; col < w.grid->gridModel()->columnCount(); ++col)
            cells << w.grid->text(row, col);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace accountingtest
