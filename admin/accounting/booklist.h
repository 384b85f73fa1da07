#pragma once

#include "admin/accounting/cashreports.h"
#include "common/gridmodel.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QSize>
#include <QSqlQueryModel>
#include <functional>

class ButtonPanel;
class DataGrid;
class DateBox;
class FormRows;
class QPushButton;
class Tfmodul;
struct Session;

namespace report {
class ReportButton;
}

// A read-only list of journal lines (cash lists and books): the heading, optionally the two dates
// "Tanggal :" … "S/D" … with "Tampilkan", the grid, "Print" and "Keluar". On opening the dates stand
// on today and the list is read; "Tampilkan" (or Enter in a date box) reads it again.
class BookList : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString objectName;
        QString caption;
        QString heading;
        QString line;
        QString sql; // with :tgl1 and :tgl2 when dated
        bool dated = true;
        QList<GridColumn> columns;
        // Buttons in front of "Print" (objectName, caption); the window connects them.
        QList<std::pair<QString, QString>> buttons;
        // The print of the rows shown.
        std::function<report::Report(const report::SchoolHeader&, const QList<cashreports::Line>&)> print;
        QSize size{900, 600};
    };

    BookList(Tfmodul& modul, Session& session, Config config, QWidget* parent = nullptr);

    DateBox* fromBox = nullptr; // dated lists only
    DateBox* toBox = nullptr;
    QPushButton* showButton;
    QPushButton* printButton;
    QPushButton* exitButton;
    DataGrid* grid;
    QSqlQueryModel adoview;

    // Today's date; tests set another day.
    std::function<QDate()> clock = [] { return QDate::currentDate(); };

    // "Tampilkan": reads the list for the dates shown; false when it failed (the error was shown).
    bool reload();
    // The shown rows as the prints take them.
    QList<cashreports::Line> lines() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Reads the list into adoview (the dated statement by default).
    virtual void runList();
    // Where a window puts its own choices (under the dates).
    FormRows* filters() const { return m_filters; }
    QPushButton* button(const QString& objectName) const;

    Tfmodul& m_modul;
    Session& m_session;
    Config m_config;

private:
    FormRows* m_filters;
    ButtonPanel* m_buttons;
    bool m_opened = false;
};
