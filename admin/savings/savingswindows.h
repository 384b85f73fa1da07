#pragma once

class WindowRegistry;

// Student savings: deposits, withdrawals, the savings password reset and the savings reports.
void registerSavingsWindows(WindowRegistry& registry);
