#pragma once

class WindowRegistry;

// The arrears lists, billing, payment report, recapitulations, payment journal and ledger.
void registerArrearsWindows(WindowRegistry& registry);
