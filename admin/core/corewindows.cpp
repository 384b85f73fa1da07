/*
 * Registers the six core windows by class name. Each factory passes only what its window takes:
 * four get the module's database connection, the wallpaper window gets the application path from
 * the session, and the info window gets only its parent.
 */
#include "admin/core/corewindows.h"
#include "admin/core/session.h"
#include "admin/core/tfidentitas.h"
#include "admin/core/tfinfo.h"
#include "admin/core/tfmodul.h"
#include "admin/core/tfmthnpelajaran.h"
#include "admin/core/tfotoritasuser.h"
#include "admin/core/tfsetserversms.h"
#include "admin/core/tfwalpaper.h"
#include "admin/core/windowregistry.h"

void registerCoreWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfmthnpelajaran"),
                 [](const WindowContext& c) { return new Tfmthnpelajaran(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfidentitas"),
                 [](const WindowContext& c) { return new Tfidentitas(c.modul.Connection, c.parent); });
    registry.add(QStringLiteral("Tfsetserversms"),
                 [](const WindowContext& c) { return new Tfsetserversms(c.modul.Connection, c.parent); });
    // This is the only factory here that reads the session, and it reads only the application
    // path.
    registry.add(QStringLiteral("Tfwalpaper"),
                 [](const WindowContext& c) { return new Tfwalpaper(c.session.pathaplikasi, c.parent); });
    registry.add(QStringLiteral("Tfinfo"), [](const WindowContext& c) { return new Tfinfo(c.parent); });
    registry.add(QStringLiteral("Tfotoritasuser"),
                 [](const WindowContext& c) { return new Tfotoritasuser(c.modul.Connection, c.parent); });
}
