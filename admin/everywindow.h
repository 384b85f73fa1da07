#pragma once
// Every window of the administration program, as the program registers them: the program itself and
// the tests that walk the whole ribbon use this one list.
#include "admin/academics/academicwindows.h"
#include "admin/accounting/accountingwindows.h"
#include "admin/arrears/arrearswindows.h"
#include "admin/audit/auditwindows.h"
#include "admin/backup/backupwindows.h"
#include "admin/core/corewindows.h"
#include "admin/core/windowregistry.h"
#include "admin/dashboard/dashboardwindows.h"
#include "admin/discipline/disciplinewindows.h"
#include "admin/fees/feewindows.h"
#include "admin/library/librarywindows.h"
#include "admin/savings/savingswindows.h"
#include "admin/students/studentwindows.h"

inline void registerEveryWindow(WindowRegistry& registry) {
    registerCoreWindows(registry);
    registerStudentWindows(registry);
    registerAccountingWindows(registry);
    registerFeeWindows(registry);
    registerAuditWindows(registry);
    registerBackupWindows(registry);
    registerArrearsWindows(registry);
    registerDisciplineWindows(registry);
    registerLibraryWindows(registry);
    registerAcademicWindows(registry);
    registerSavingsWindows(registry);
    registerDashboardWindows(registry);
}
