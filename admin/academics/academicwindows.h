#pragma once

class WindowRegistry;

// Subjects and settings, mark entry and report cards, daily attendance.
void registerAcademicWindows(WindowRegistry& registry);
