#pragma once

// A connected administration main window over a fresh test database with one academic year, for the
// test programs that link admin_core.

#include "admin/core/tflogin.h"
#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"
#include "admin/core/useraccounts.h"
#include "admin/core/windowregistry.h"
#include "common/lookupbox.h"
#include "common/ribbon.h"
#include "database/keys.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

#include <QAction>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace testsupport {

struct Desk {
    TestDatabase t;
    QTemporaryDir folder;
    Tfmodul modul;
    WindowRegistry registry;
    std::unique_ptr<Tfmain> w;
    qint64 year = 0;

    // `registerWindows` fills the registry before the main window builds its ribbon.
    explicit Desk(const std::function<void(WindowRegistry&)>& registerWindows = {}) {
        year = db::insertRow(t.db(), QStringLiteral("tmthnpelajaran"),
                             {{QStringLiteral("thnpelajaran"), QStringLiteral("2026/2027")}});
        writeProgramConfig(folder.path(), &t.name());
        if (registerWindows)
            registerWindows(registry);
        w = std::make_unique<Tfmain>(modul, folder.path() + QLatin1Char('/'), registry);
        w->show();
        w->Reconnect();
    }

    // Logs in through the dialog as a user would: year, name, password, Enter.
    void login(const QString& user, const QString& pass, bool chooseYear = true) {
        ModalScript script([&](QDialog& d) {
            auto& dialog = dynamic_cast<Tflogin&>(d);
            if (chooseYear)
                dialog.yearBox->setKey(year);
            typeInto(dialog.userBox, user);
            typeInto(dialog.passwordBox, pass);
            QTest::keyClick(dialog.passwordBox, Qt::Key_Return);
        });
        w->loginCommand->trigger();
    }

    // A user ADMIN (password "x") with every right, logged in.
    void loginAsAdministrator() {
        useraccounts::createUser(t.db(), QStringLiteral("ADMIN"), QStringLiteral("A"), QStringLiteral("X"));
        login(QStringLiteral("admin"), QStringLiteral("x"));
    }

    // Whether the tool bar (its one command) is offered on its page.
    bool offers(const char* toolBar) const { return !w->ribbon->toolBar(QLatin1String(toolBar))->isHidden(); }

    // The component names of the ribbon pages the user can see, in ribbon order.
    QStringList visiblePages() const {
        QStringList names;
        for (int i = 0; i < w->ribbon->count(); ++i)
            if (w->ribbon->isTabVisible(i))
                names << w->ribbon->widget(i)->objectName();
        return names;
    }
};

} // namespace testsupport
