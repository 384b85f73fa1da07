#include "admin/students/studentwindows.h"
#include "admin/core/windowregistry.h"

void registerStudentWindows(WindowRegistry& registry) {
    Q_UNUSED(registry);
}
