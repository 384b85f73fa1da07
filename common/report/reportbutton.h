#pragma once

#include "common/report/report.h"

#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace report {

// What a window's print button does: read the window's data, build the report from it, preview it.
struct PrintJob {
    // Reads the queries the report prints (may throw db::Error).
    std::function<void()> load;
    // Asked after load: false means there is nothing to print. Unset: there always is.
    std::function<bool()> hasData;
    // The window's own message when there is nothing to print; empty: kNothingToPrint.
    QString emptyMessage;
    bool emptyAsWarning = false; // the message as a warning rather than an information
    // Builds a new report from what load read; called on every press, so nothing of an earlier
    // report is carried over.
    std::function<Report()> build;
};

enum class PrintOutcome { Previewed, NothingToPrint, Failed };

// What a print button says when there is nothing to print, unless the window says it its own way.
inline const QString kNothingToPrint = QStringLiteral("Tidak Ada Data Untuk Dicetak");

// Loads, builds and shows the report in the preview (modally, through openModal). Nothing is printed
// or exported except from the preview. A database error is shown in the error box and nothing is shown.
PrintOutcome runPrintJob(QWidget* parent, const PrintJob& job);

// Ties a print job to a window's button ("Cetak", "Print", ...).
class ReportButton : public QObject {
    Q_OBJECT
public:
    // The button's window is the parent of the messages and the preview.
    ReportButton(QAbstractButton* button, PrintJob job);

    PrintJob& job() { return m_job; }
    QAbstractButton* button() const { return m_button; }
    PrintOutcome print();

private:
    QAbstractButton* m_button;
    PrintJob m_job;
};

} // namespace report
