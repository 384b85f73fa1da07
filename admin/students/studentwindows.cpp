/*
 * Registers every student and staff window with the registry under a name string, each paired with
 * a factory lambda that builds a new window from the WindowContext when it is called. Every
 * factory gives the window c.parent as its Qt parent. The factories differ only in what they pass
 * on, as each constructor takes it: the bare connection, the whole module, or the module together
 * with the login session.
 */
#include "admin/students/studentwindows.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/students/catalogueeditors.h"
#include "admin/students/tfcetakkartupelajar.h"
#include "admin/students/tfdaftarguru.h"
#include "admin/students/tfdaftarsiswaalumni.h"
#include "admin/students/tfdatasiswa.h"
#include "admin/students/tfimportdatasiswa.h"
#include "admin/students/tfinputdatamutasisiswakeluar.h"
#include "admin/students/tfinputdatasiswa.h"
#include "admin/students/tfinputguru.h"
#include "admin/students/tfpostingnaikkelas.h"
#include "admin/students/tfskartupelajar.h"
#include "admin/students/tfskelas.h"

// Each call of a factory creates a fresh window object, so two requests for the same name give two
// separate windows.
void registerStudentWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfmkelas"),
                 [](const WindowContext& c) { return new Tfmkelas(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfmjurusan"),
                 [](const WindowContext& c) { return new Tfmjurusan(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfmruang"),
                 [](const WindowContext& c) { return new Tfmruang(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfmkamar"),
                 [](const WindowContext& c) { return new Tfmkamar(c.modul.Connection, c.parent); });
    // Tfskelas and the card-printing window get the whole module but no session.
    registry.add(QStringLiteral("Tfskelas"), [](const WindowContext& c) { return new Tfskelas(c.modul, c.parent); });
    // These windows receive the session as well as the module.
    registry.add(QStringLiteral("Tfinputdatasiswa"),
                 [](const WindowContext& c) { return new Tfinputdatasiswa(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfdatasiswa"),
                 [](const WindowContext& c) { return new Tfdatasiswa(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfimportdatasiswa"),
                 [](const WindowContext& c) { return new Tfimportdatasiswa(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfpostingnaikkelas"),
                 [](const WindowContext& c) { return new Tfpostingnaikkelas(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfinputdatamutasisiswakeluar"),
                 [](const WindowContext& c) { return new Tfinputdatamutasisiswakeluar(c.modul, c.session, c.parent); });
    // The alumni list, the teacher list and the card settings window work through the connection
    // alone.
    registry.add(QStringLiteral("Tfdaftarsiswaalumni"),
                 [](const WindowContext& c) { return new Tfdaftarsiswaalumni(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfinputguru"),
                 [](const WindowContext& c) { return new Tfinputguru(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfdaftarguru"),
                 [](const WindowContext& c) { return new Tfdaftarguru(c.modul.Connection, c.parent); });
    // Tfimportdataguru is declared in tfdaftarguru.h, next to the teacher list.
    registry.add(QStringLiteral("Tfimportdataguru"),
                 [](const WindowContext& c) { return new Tfimportdataguru(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfskartupelajar"),
                 [](const WindowContext& c) { return new Tfskartupelajar(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfcetakkartupelajar"),
                 [](const WindowContext& c) { return new Tfcetakkartupelajar(c.modul, c.parent); });
}
