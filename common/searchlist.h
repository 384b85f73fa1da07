#pragma once

#include "common/gridmodel.h"
#include "database/queries.h"

#include <QDialog>
#include <QSize>
#include <QSqlQueryModel>

class ButtonPanel;
class DataGrid;
class QLineEdit;
class QPushButton;

struct SearchListConfig {
    QString objectName;
    QString heading; // also the caption
    QString line;
    QString searchLabel; // "NIP/ Nama Guru :"
    QList<GridColumn> columns;
    QString allSql;    // the list for an empty search box
    QString matchSql;  // the list for a typed text, bound as the pattern :p ("%TEXT%")
    db::Params params; // further values both statements bind (the login year)
    QSize size = QSize(760, 520);
};

// Lays out a list window with a search box: heading, the labelled search row, the grid, the buttons; arrow
// down in the box goes into the grid. The window connects the search itself.
void layOutSearchWindow(QDialog& window, const QString& heading, const QString& line, const QString& searchLabel,
                        QLineEdit* searchBox, QPushButton* searchButton, DataGrid* grid, ButtonPanel* buttons);

// A list window with a search box: type, Enter or the search button reads the list, arrow down goes into
// it. Read when first shown. The windows built on it add their buttons to `buttons`.
class SearchList : public QDialog {
    Q_OBJECT
public:
    SearchList(db::Database& database, SearchListConfig config, QWidget* parent = nullptr);

    QLineEdit* searchBox;
    QPushButton* searchButton;
    DataGrid* grid;
    ButtonPanel* buttons;
    QSqlQueryModel rows;

    void search();

protected:
    void showEvent(QShowEvent* event) override;
    db::Database& database() { return m_database; }

private:
    db::Database& m_database;
    SearchListConfig m_config;
    bool m_shown = false;
};
