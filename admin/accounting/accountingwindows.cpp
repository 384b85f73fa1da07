#include "admin/accounting/accountingwindows.h"
#include "admin/core/windowregistry.h"

void registerAccountingWindows(WindowRegistry& registry) {
    Q_UNUSED(registry);
}
