#pragma once

class WindowRegistry;

// Accounting and cash: chart of accounts, cash receipts and disbursements, books.
void registerAccountingWindows(WindowRegistry& registry);
