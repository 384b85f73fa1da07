#pragma once

#include "admin/discipline/permits.h"
#include "common/gridmodel.h"

#include <QList>
#include <QString>

class ButtonPanel;
class QDialog;
class QPlainTextEdit;
class QVBoxLayout;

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

} // namespace discipline
