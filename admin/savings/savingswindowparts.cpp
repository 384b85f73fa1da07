/*
 * Building blocks for the savings dialogs. layOut stacks a heading panel, an optional row of the
 * window's own boxes, the grid and the button panel. printRows attaches a report button that turns
 * the model's rows into a report. showPhoto puts a student's stored photo into a picture frame.
 */
#include "admin/savings/savingswindowparts.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/headingpanel.h"
#include "common/pictureframe.h"
#include "common/report/reportbutton.h"

#include <QDialog>
#include <QPixmap>
#include <QSqlQueryModel>
#include <QVBoxLayout>

namespace savingsui {

void layOut(QDialog* window, const QString& heading, const QString& line, QLayout* top, DataGrid* grid,
            ButtonPanel* buttons) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(heading, line, window));
    if (top)
        layout->addLayout(top);
    auto* gridBox = new QVBoxLayout;
    // The grid gets a 6-pixel top inset only when no top layout sits between it and the heading.
    gridBox->setContentsMargins(6, top ? 0 : 6, 6, 0);
    gridBox->addWidget(grid);
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
}

void printRows(QAbstractButton* button, QSqlQueryModel& rows,
               std::function<report::Report(const QList<QSqlRecord>&)> build) {
    // The second callable tests whether the model holds any rows. Both lambdas hold the model by
    // reference, so the model must outlive the report button.
    new report::ReportButton(button, report::PrintJob{{},
                                                      [&rows] { return rows.rowCount() > 0; },
                                                      QString(),
                                                      false,
                                                      [&rows, build = std::move(build)] {
                                                          // Records are gathered only when the job runs, so
                                                          // the report follows whatever query last filled the
                                                          // model.
                                                          QList<QSqlRecord> records;
                                                          for (int i = 0; i < rows.rowCount(); ++i)
                                                              records << rows.record(i);
                                                          return build(records);
                                                      }});
}

void showPhoto(PictureFrame* photo, const QSqlRecord& student) {
    QPixmap picture;
    const QByteArray bytes = student.value(QStringLiteral("photo")).toByteArray();
    // A missing or undecodable photo resets the pixmap to null, so setPicture gets either the
    // decoded image or a null pixmap.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        picture = QPixmap();
    photo->setPicture(picture);
}

} // namespace savingsui
