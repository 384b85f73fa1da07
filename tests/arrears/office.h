#pragma once

// The logged-in main window of the arrears tests' school, with every window opened through its ribbon
// command and driven by a step set per test; class filters answer with `filterClass`, and every report
// preview is written to PDF and read back as text, page by page.

#include "admin/arrears/arrearswindows.h"
#include "common/classfilter.h"
#include "common/lookupbox.h"
#include "common/report/render.h"
#include "common/report/reportpreview.h"
#include "common/ribbon.h"
#include "tests/arrears/arrearsschool.h"
#include "tests/support/desk.h"
#include "tests/support/fakedialogs.h"

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace arrearstest {

inline QStringList pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Words separated by any run of blanks, so that column layout does not matter to a comparison.
inline QString squeezed(const QString& text) {
    return text.simplified();
}

struct Office {
    testsupport::FakeDialogs dialogs;
    testsupport::Desk desk{registerArrearsWindows};
    ArrearsSchool school{desk.t.db(), desk.year};
    QTemporaryDir pdfFolder;
    QString filterClass;
    QStringList printed; // the pages of the last report previewed
    int previews = 0;
    std::function<void(QDialog&)> inWindow;
    std::unique_ptr<testsupport::ModalScript> script;

    Office() {
        db::RunCommand(db(), QStringLiteral("update tidentitas set nama='Pondok Pesantren Darul Ilmi',"
                                            " alamat='Jl. Pesantren No. 12', kota='Malang',"
                                            " bendahara='H. Abdul Karim' where kode=1"));
        desk.loginAsAdministrator();
        script = std::make_unique<testsupport::ModalScript>([this](QDialog& d) {
            if (auto* filter = qobject_cast<ClassFilterDialog*>(&d)) {
                filter->classBox->setText(filterClass);
                testsupport::click(filter, QStringLiteral("Ok"));
            } else if (auto* preview = qobject_cast<ReportPreview*>(&d)) {
                const QString pdf = pdfFolder.filePath(QStringLiteral("report%1.pdf").arg(++previews));
                if (report::writePdf(preview->document(), pdf))
                    printed = pdfPages(pdf);
            } else if (inWindow) {
                inWindow(d);
            }
        });
    }
    db::Database& db() { return desk.t.db(); }

    // Opens the window of a ribbon command and runs the step in it while it is open.
    template <typename W> void in(const char* command, const std::function<void(W&)>& step) {
        bool ran = false;
        inWindow = [&](QDialog& d) {
            auto* w = qobject_cast<W*>(&d);
            QVERIFY2(w, qPrintable(d.objectName()));
            ran = true;
            step(*w);
        };
        desk.w->ribbon->command(QLatin1String(command))->trigger();
        inWindow = nullptr;
        QVERIFY2(ran, command);
    }
    // Presses a button and returns the report's text (all pages), empty when nothing was previewed.
    QString print(QWidget* window, const QString& caption) {
        const int before = previews;
        printed.clear();
        testsupport::click(window, caption);
        return previews == before ? QString() : squeezed(printed.join(QLatin1Char('\n')));
    }
};

// The column of a grid as stored (amounts as whole numbers).
template <typename Grid> QStringList column(Grid* grid, const QString& field) {
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QVariant v = grid->value(row, field);
        out << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 0) : v.toString());
    }
    return out;
}

} // namespace arrearstest
