#pragma once

class WindowRegistry;

// The student and staff records: academic catalogue, student register and its windows.
void registerStudentWindows(WindowRegistry& registry);
