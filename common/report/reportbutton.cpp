/*
 * Runs a window's print job in order: load, then ask whether there is data, then build, all inside
 * guarded. It then shows the built report in the preview, or a message when nothing was built.
 * ReportButton is a child of its button and runs the job on each click, with the button's window
 * as parent.
 */
#include "common/report/reportbutton.h"
#include "common/dialogs.h"
#include "common/report/reportpreview.h"

#include <QAbstractButton>
#include <optional>

namespace report {

PrintOutcome runPrintJob(QWidget* parent, const PrintJob& job) {
    std::optional<Report> built;
    bool empty = false;
    const bool ok = guarded(parent, [&] {
        if (job.load)
            job.load();
        if (job.hasData && !job.hasData()) {
            empty = true;
            return;
        }
        if (job.build)
            built.emplace(job.build());
    });
    if (!ok)
        return PrintOutcome::Failed;
    // An unset build leaves built empty, so the press counts as nothing to print rather than a
    // failure.
    if (empty || !built) {
        // A press never passes in silence: the window's own message, or the common one.
        if (job.emptyMessage.isEmpty())
            Dialogs::instance().warning(parent, kNothingToPrint);
        else if (job.emptyAsWarning)
            Dialogs::instance().warning(parent, job.emptyMessage);
        else
            Dialogs::instance().information(parent, job.emptyMessage);
        return PrintOutcome::NothingToPrint;
    }
    previewReport(std::move(*built), parent);
    return PrintOutcome::Previewed;
}

ReportButton::ReportButton(QAbstractButton* button, PrintJob job)
    : QObject(button), m_button(button), m_job(std::move(job)) {
    connect(button, &QAbstractButton::clicked, this, [this] { print(); });
}

PrintOutcome ReportButton::print() {
    return runPrintJob(m_button->window(), m_job);
}

} // namespace report
