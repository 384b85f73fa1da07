#pragma once

#include "admin/discipline/permits.h"
#include "common/gridmodel.h"

#include <QDate>
#include <QList>
#include <QString>

class ButtonPanel;
class DataGrid;
class DateBox;
class QDialog;
class QPlainTextEdit;
class QVBoxLayout;
class SpinBox;
class StudentPanel;

namespace db {
class Database;
}
namespace violations {
struct Violation;
}

// The pieces the discipline windows share: the frame (heading, body, buttons) and the grid columns of
// permits and exits.
namespace discipline {

// Names the window and puts the heading at its top; the caller fills the returned body layout and puts
// the button panel under it.
QVBoxLayout* frameWindow(QDialog* window, const QString& objectName, const QString& caption, const QString& heading,
                         const QString& line);

QPlainTextEdit* memoBox(const QString& objectName, QWidget* parent);

// "Tanggal", "No. Induk", "Nama", "Kelas", "Keterangan", "Lama (Jam)" or "Lama (Hari)".
QList<GridColumn> pendingColumns(const permits::Family& family);
// "No. Induk", "Nama", "Kelas", "Keterangan" and the exit's start and end (fields jammulai, jamsampai).
QList<GridColumn> exitColumns(const permits::Family& family);
// The exit columns, then "Tanggal Jam Batas", "Tanggal Jam Kembali" and the lateness.
QList<GridColumn> returnColumns();

// Exits with their moments as text for the grids and reports ("31/01/2027 16:00:01" or "31/01/2027").
QString exitSelect(const permits::Family& family, const QString& view);

// Who was late, for every list of late students: a return the check marked late, or a student still
// out whom the check would mark late if he came back at :now (bound as a stamp() text: wall-clock time,
// like the stored deadlines).
QString lateCondition(const permits::Family& family);
// Only the returns marked late: what a punishment is recorded for.
QString lateReturnCondition();

// The permit of a grid's row as the grid shows it.
permits::Listed listedAt(const DataGrid* grid, int row);

// The boxes of a permit request, at the board and on the teacher's special-permit page.
struct RequestForm {
    StudentPanel* student;
    DateBox* date;
    SpinBox* length;
    QPlainTextEdit* reason;
};

// Ready for the next request: the day, no length, no reason (the student stays).
void clearRequest(const RequestForm& form, const QDate& day);

// "Post" of a request: without a student, a length or a reason the focus goes there and nothing is saved;
// otherwise the permit is recorded or refused with the family's warning, and the form is ready for the
// next one (today, no length, no reason; the student stays). False when a box was missing.
bool postRequest(QWidget* window, db::Database& database, const permits::Family& family, const RequestForm& form,
                 qint64 user, bool special);

// Records a violation line; tells the user when the student is already in the incident (false).
bool recordViolation(QWidget* window, db::Database& database, violations::Violation& violation);

} // namespace discipline
