#pragma once

#include <QObject>
#include <QString>
#include <functional>

class DataGrid;
class QLineEdit;
class QWidget;

// The one way every picker is driven from the keyboard, a scanner or the mouse. The cursor starts in the
// search box. Enter there filters the list; Enter again, with the same text, takes the highlighted row,
// so a scanned code needs two Enters and a stray Enter on the whole list takes nobody. A list shown
// unfiltered highlights no row until the user clicks one or arrows down into it, so "Ok" never takes
// a row the user did not choose; double-click and Enter in the list take the row as always.
class PickFlow : public QObject {
    Q_OBJECT
public:
    // `search` reads the list for the box's text; `take` takes the grid's current row (and closes).
    // `nothingChosen` is the one-line warning when "Ok" is pressed with no row highlighted.
    PickFlow(QLineEdit* searchBox, DataGrid* grid, std::function<void()> search, std::function<void()> take,
             QString nothingChosen);

    // Reads the list for the box's text (on show, by the search button).
    void search();
    // "Ok": takes the highlighted row, or warns and keeps the picker open.
    void ok();
    // The list was read for the text now in the box, and that text is not empty.
    bool isFiltered() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();

    QLineEdit* m_box;
    DataGrid* m_grid;
    std::function<void()> m_search;
    std::function<void()> m_take;
    QString m_nothingChosen;
    QString m_searched;
    bool m_hasSearched = false;
};
