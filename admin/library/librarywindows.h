#pragma once

class WindowRegistry;

// The library's windows: catalogue, masters, import, the loan and return desks and the loan lists.
void registerLibraryWindows(WindowRegistry& registry);
