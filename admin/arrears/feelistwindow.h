#pragma once

#include "common/gridmodel.h"
#include "database/queries.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>

class ButtonPanel;
class DataGrid;
class FormRows;
class QPushButton;
class Tfmodul;
struct Session;

struct FeeListConfig {
    QString objectName;        // the window's instance name
    QString heading;           // also the caption
    QString line;              // "Digunakan Untuk ..."
    QList<GridColumn> columns; // none: the window has no grid
    QSize size{1100, 620};     // the size when not maximised
    bool maximised = false;
};

// The read-only fee lists and reports: heading, choice rows, a grid over one query and the buttons.
// The windows built on it add their boxes to `rows` and their buttons to `buttons`, and read the list
// through load().
class FeeListWindow : public QDialog {
    Q_OBJECT
public:
    FeeListWindow(Tfmodul& modul, Session& session, const FeeListConfig& config, QWidget* parent = nullptr);

    FormRows* rows;
    DataGrid* grid = nullptr;
    ButtonPanel* buttons;
    QSqlQueryModel list; // what the grid shows (or what a print reads)

    // Every row of the list, in its order.
    QList<QSqlRecord> listRows() const;
    int listCount() const { return list.rowCount(); }

protected:
    void showEvent(QShowEvent* event) override;
    // Once, when the window is first shown: the look-up lists and the first reading.
    virtual void FormShow() {}
    // Reads the list; false (the user told) on a lost connection or a database error.
    bool load(const QString& sql, const db::Params& params = {});
    // IsConnected, with "Koneksi ke server Terputus!" when the server is gone.
    bool connected();
    // "Keluar" at the right-hand end of the buttons.
    QPushButton* addCloseButton();
    Tfmodul& modul() { return m_modul; }
    Session& session() { return m_session; }
    qint64 year() const;

private:
    Tfmodul& m_modul;
    Session& m_session;
    bool m_shown = false;
};
