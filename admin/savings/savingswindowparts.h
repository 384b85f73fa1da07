#pragma once

#include "common/report/report.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <functional>

class ButtonPanel;
class DataGrid;
class PictureFrame;
class QAbstractButton;
class QDialog;
class QLayout;
class QSqlQueryModel;

// Pieces the savings windows share.
namespace savingsui {

// The frame of a savings window: heading with its "Digunakan Untuk ..." line, the window's own boxes
// (none: nullptr), the grid taking the room that is left, the button panel at the foot.
void layOut(QDialog* window, const QString& heading, const QString& line, QLayout* top, DataGrid* grid,
            ButtonPanel* buttons);

// The print button of a list: builds the report from the rows the grid shows; nothing without rows.
void printRows(QAbstractButton* button, QSqlQueryModel& rows,
               std::function<report::Report(const QList<QSqlRecord>&)> build);

// The student's photo from a qrdaftarsiswa row; an empty frame without one.
void showPhoto(PictureFrame* photo, const QSqlRecord& student);

} // namespace savingsui
