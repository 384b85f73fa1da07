#pragma once

#include "admin/accounting/cashreports.h"
#include "admin/accounting/journalpages.h"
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
        // Books of many lines: the view read a page at a time as the rows are shown (sql is unused).
        QString pagedView;
        bool dated = true;
        QList<GridColumn> columns;
        // Buttons in front of "Print" (objectName, caption); the window connects them.
        QList<std::pair<QString, QString>> buttons;
        // The print of the rows shown; `scope` names them (the dates, the account) under the title.
        std::function<report::Report(const report::SchoolHeader&, const QString& scope,
                                     const QList<cashreports::Line>&)>
            print;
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
    JournalPages* pages = nullptr; // paged books only; the grid's source instead of adoview

    // Today's date; tests set another day.
    std::function<QDate()> clock = [] { return QDate::currentDate(); };

    // "Tampilkan": reads the list for the dates shown; false when it failed (the error was shown).
    bool reload();
    // The rows of the list as the prints take them (a paged book reads them all again).
    QList<cashreports::Line> lines() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Reads the list into adoview (the dated statement by default).
    virtual void runList();
    // The lines of a paged book: the dates shown by default.
    virtual JournalPages::Filter pageFilter() const;
    // What the print names under its title: the dates in the boxes, if any; taken when the list is read,
    // so the print names the rows shown even after the boxes were changed.
    virtual QString printScope() const;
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
    QString m_shownScope;
};
