#pragma once

class WindowRegistry;

// Backup of the school's database and restore of a backup into a new database.
void registerBackupWindows(WindowRegistry& registry);
