/*
 * Makes the academic windows openable by name: each registered name maps to a factory that builds
 * the window from a WindowContext. Eleven names are registered.
 */
#include "admin/academics/academicwindows.h"

#include "admin/academics/markentry.h"
#include "admin/academics/subjecteditors.h"
#include "admin/academics/tfcetakabsensi.h"
#include "admin/academics/tfcetakraport.h"
#include "admin/academics/tfpresensisiswa.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"

// Each lambda creates a new window with the context's modul and parent. Five of them also pass the
// session: the three mark entry windows, report card printing and daily attendance.
void registerAcademicWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfmpelajaran"),
                 [](const WindowContext& c) { return new Tfmpelajaran(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfspelajaran"),
                 [](const WindowContext& c) { return new Tfspelajaran(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfskkm"), [](const WindowContext& c) { return new Tfskkm(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfsbobot"), [](const WindowContext& c) { return new Tfsbobot(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfinputnilai"),
                 [](const WindowContext& c) { return new Tfinputnilai(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfnilaikehadiran"),
                 [](const WindowContext& c) { return new Tfnilaikehadiran(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfnilaikepribadian"),
                 [](const WindowContext& c) { return new Tfnilaikepribadian(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfcetakraport"),
                 [](const WindowContext& c) { return new Tfcetakraport(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfpresensisiswa"),
                 [](const WindowContext& c) { return new Tfpresensisiswa(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfcetakabsensihariansiswa"),
                 [](const WindowContext& c) { return new Tfcetakabsensihariansiswa(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfcetakabsensirekapsiswa"),
                 [](const WindowContext& c) { return new Tfcetakabsensirekapsiswa(c.modul, c.parent); });
}
