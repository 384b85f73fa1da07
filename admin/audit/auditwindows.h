#pragma once

class WindowRegistry;

// The audit trail of changes to money, the register, marks and rights.
void registerAuditWindows(WindowRegistry& registry);
