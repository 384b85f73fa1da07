/*
 * Registers six accounting windows under their class names. Each factory builds its window from
 * the WindowContext's module and parent, and all but Tfmrootakuntansi also pass the session.
 */
#include "admin/accounting/accountingwindows.h"
#include "admin/accounting/books.h"
#include "admin/accounting/cashlist.h"
#include "admin/accounting/tfmrootakuntansi.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"

void registerAccountingWindows(WindowRegistry& registry) {
    // The chart of accounts is built without the session.
    registry.add(QStringLiteral("Tfmrootakuntansi"),
                 [](const WindowContext& c) { return new Tfmrootakuntansi(c.modul, c.parent); });
    registry.add(QStringLiteral("Tfkasmasuk"),
                 [](const WindowContext& c) { return new Tfkasmasuk(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfkaskeluar"),
                 [](const WindowContext& c) { return new Tfkaskeluar(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfbukukas"),
                 [](const WindowContext& c) { return new Tfbukukas(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfbukujurnal"),
                 [](const WindowContext& c) { return new Tfbukujurnal(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfbukubesar"),
                 [](const WindowContext& c) { return new Tfbukubesar(c.modul, c.session, c.parent); });
}
