#pragma once

class WindowRegistry;

// The application core's own windows: academic years, identity, SMS-server setting, wallpaper, info and
// user rights.
void registerCoreWindows(WindowRegistry& registry);
