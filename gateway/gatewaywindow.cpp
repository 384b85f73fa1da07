/*
 * Builds the gateway's main window frame: a ribbon whose "System" page carries a "Keluar" command
 * wired to close(), the ribbon placed above a stretch in the central widget, and a status-bar
 * label. Every close, whether from that command or the window's own frame, passes through
 * closeEvent.
 */
#include "gateway/gatewaywindow.h"
#include "common/dialogs.h"
#include "common/ribbon.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

GatewayWindow::GatewayWindow(QWidget* parent) : QMainWindow(parent), ribbon(new Ribbon(this)) {
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(QStringLiteral("Lorvani"));
    QWidget* system = ribbon->addPage(QStringLiteral("AdvPage1"), QStringLiteral("System"));
    QAction* keluar =
        ribbon->addCommand(ribbon->addToolBar(system, QStringLiteral("AdvToolBar4"), QStringLiteral("Keluar")),
                           QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    connect(keluar, &QAction::triggered, this, &QWidget::close);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ribbon);
    layout->addStretch(1);
    setCentralWidget(central);
    statusBar()->addWidget(new QLabel(QStringLiteral("Lorvani - SMS Gateway"), this));
    resize(900, 600);
}

// Ignoring the event keeps the window open, so a "no" to the question cancels the close whatever
// started it.
void GatewayWindow::closeEvent(QCloseEvent* event) {
    if (Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Keluar?")))
        event->accept();
    else
        event->ignore();
}
