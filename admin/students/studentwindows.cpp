#include "admin/students/studentwindows.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"
#include "admin/students/tfdatasiswa.h"
#include "admin/students/tfinputdatasiswa.h"

void registerStudentWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfinputdatasiswa"),
                 [](const WindowContext& c) { return new Tfinputdatasiswa(c.modul, c.session, c.parent); });
    registry.add(QStringLiteral("Tfdatasiswa"),
                 [](const WindowContext& c) { return new Tfdatasiswa(c.modul, c.session, c.parent); });
}
