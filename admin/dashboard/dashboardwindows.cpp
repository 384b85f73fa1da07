#include "admin/dashboard/dashboardwindows.h"
#include "admin/core/windowregistry.h"
#include "admin/dashboard/tfringkasan.h"

void registerDashboardWindows(WindowRegistry& registry) {
    // The dashboard opens windows of other subsystems (the arrears of a class) through the registry,
    // which lives as long as the program.
    registry.add(QStringLiteral("Tfringkasan"), [&registry](const WindowContext& c) {
        return new Tfringkasan(c.modul, c.session, &registry, c.parent);
    });
}
