#pragma once

class WindowRegistry;

// "Ringkasan Sekolah", the dashboard of the head and the treasurer.
void registerDashboardWindows(WindowRegistry& registry);
