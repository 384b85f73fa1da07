/*
 * Registers the backup window under its class name; the window needs the module, the login session
 * and the parent.
 */
#include "admin/backup/backupwindows.h"
#include "admin/backup/tfbackupdatabase.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"

void registerBackupWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfbackupdatabase"),
                 [](const WindowContext& c) { return new Tfbackupdatabase(c.modul, c.session, c.parent); });
}
