#include "admin/accounting/accountingwindows.h"
#include "admin/accounting/tfmrootakuntansi.h"
#include "admin/core/tfmodul.h"
#include "admin/core/windowregistry.h"

void registerAccountingWindows(WindowRegistry& registry) {
    registry.add(QStringLiteral("Tfmrootakuntansi"),
                 [](const WindowContext& c) { return new Tfmrootakuntansi(c.modul, c.parent); });
}
