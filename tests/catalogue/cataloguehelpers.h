#pragma once

#include "admin/accounting/accountingwindows.h"
#include "admin/core/tfmain.h"
#include "admin/students/studentwindows.h"
#include "common/datagrid.h"
#include "common/lookupbox.h"
#include "common/mastereditor.h"
#include "database/queries.h"
#include "tests/support/desk.h"
#include "tests/support/widgets.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <memory>

namespace cataloguetest {

inline void registerCatalogueWindows(WindowRegistry& registry) {
    registerStudentWindows(registry);
    registerAccountingWindows(registry);
}

// A connected desk whose registry holds the catalogue windows.
struct CatalogueDesk : testsupport::Desk {
    CatalogueDesk() : Desk(registerCatalogueWindows) {}

    db::Database& db() { return t.db(); }

    // The window a ribbon command would create, shown (which reads its list).
    std::unique_ptr<MasterEditor> open(const QString& windowClass) {
        std::unique_ptr<MasterEditor> window(
            dynamic_cast<MasterEditor*>(registry.create(windowClass, {modul, w->session, nullptr})));
        if (window)
            window->show();
        return window;
    }

    void run(const QString& sql) { db::RunCommand(t.db(), sql); }
};

// Fills input boxes as a user would: "column=text" pairs separated by ";". A look-up box is set to
// the entry showing that text (an empty text leaves it without a choice), a text box is typed into.
inline void fill(MasterEditor& w, const QString& inputs) {
    for (const QString& pair : inputs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString column = pair.section(QLatin1Char('='), 0, 0);
        const QString text = pair.section(QLatin1Char('='), 1);
        QWidget* box = w.input(column);
        QVERIFY2(box, qPrintable(column));
        if (auto* lookup = qobject_cast<LookupBox*>(box))
            lookup->setText(text);
        else
            testsupport::typeInto(qobject_cast<QLineEdit*>(box), text);
    }
}

// The entries a look-up box offers, in order (the placeholder shows as "").
inline QStringList entries(const LookupBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

inline QStringList gridTexts(MasterEditor& w, const QString& field) {
    QStringList out;
    for (int row = 0; row < w.grid->rowCount(); ++row)
        out << w.grid->value(row, field).toString();
    return out;
}

// The rows of a table as one text (in key order), to show what was written and that nothing else was.
inline QString tableText(db::Database& d, const QString& table, const QString& condition = QStringLiteral("true")) {
    return db::queryValue(d, QStringLiteral("select string_agg(t::text, ';' order by kode) from ") + table +
                                 QStringLiteral(" t where ") + condition)
        .toString();
}

} // namespace cataloguetest
