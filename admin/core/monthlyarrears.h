#pragma once

#include <QString>

// The monthly arrears list as another window opens it: already on one fee type, month and class, listed.
// Windows of other subsystems reach it through the window registry and this interface alone.
class MonthlyArrearsOpener {
public:
    virtual ~MonthlyArrearsOpener() = default;
    // Chosen when the window shows: the fee type and month (keys) and the class (`skelas`) listed.
    virtual void openAt(qint64 feeType, qint64 month, const QString& skelas) = 0;
};
