#pragma once

#include "admin/audit/auditlog.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class DateBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Tfmodul;

namespace report {
class ReportButton;
}

// "Log Audit": who changed which payment, saving, tariff, student, mark or right, and when, filtered by
// dates, table, user and text, with the values before and after the change side by side. Read only.
class Tflogaudit : public QDialog {
    Q_OBJECT
public:
    explicit Tflogaudit(Tfmodul& modul, QWidget* parent = nullptr);

    DateBox* fromBox;
    DateBox* toBox;
    QComboBox* tableBox;
    QLineEdit* userBox;
    QLineEdit* textBox;
    QPushButton* showButton;
    QPushButton* printButton;
    QPushButton* closeButton;
    DataGrid* grid;
    report::ReportButton* print;
    QSqlQueryModel entries;

    audit::Filter filter() const;
    // Lists the rows of the filter; a reversed date range is refused with a message.
    void refresh();

private:
    QList<QSqlRecord> listed() const;

    Tfmodul& m_modul;
};
