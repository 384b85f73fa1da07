/*
 * Registers the log audit window under its class name, building it from the context's module and
 * parent.
 */
#include "admin/audit/auditwindows.h"
#include "admin/audit/tflogaudit.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"

void registerAuditWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tflogaudit"),
                 [](const WindowContext& c) { return new Tflogaudit(c.modul, c.parent); });
}
