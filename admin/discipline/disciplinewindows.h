#pragma once

class WindowRegistry;

// The boarding discipline windows: permits to go out and to go home, returns and punishments, violations.
void registerDisciplineWindows(WindowRegistry& registry);
