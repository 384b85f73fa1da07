/*
 * Registers six savings windows in the window registry, each keyed by its class name. Each key
 * gets a lambda that builds the window from fields of the WindowContext: the module, usually the
 * session, and the parent.
 */
#include "admin/savings/savingswindows.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/savings/tfdebettabungan.h"
#include "admin/savings/tfkredittabungan.h"
#include "admin/savings/tfrekapitulasitabungan.h"
#include "admin/savings/tfrekapsaldotabungan.h"
#include "admin/savings/tfrekaptabunganpersiswa.h"
#include "admin/savings/tfresetpasswordtabungan.h"

void registerSavingsWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfdebettabungan"),
                 [](const WindowContext& c) { return new Tfdebettabungan(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfkredittabungan"),
                 [](const WindowContext& c) { return new Tfkredittabungan(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfresetpasswordtabungan"),
                 [](const WindowContext& c) { return new Tfresetpasswordtabungan(c.modul, c.session, c.parent); });
    // This is the only factory that passes no session, because this window's constructor takes
    // just the module and the parent.
    registry.add(QStringLiteral("Tfrekapitulasitabungan"),
                 [](const WindowContext& c) { return new Tfrekapitulasitabungan(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfrekaptabunganpersiswa"),
                 [](const WindowContext& c) { return new Tfrekaptabunganpersiswa(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfrekapsaldotabungan"),
                 [](const WindowContext& c) { return new Tfrekapsaldotabungan(c.modul, c.session, c.parent); });
}
