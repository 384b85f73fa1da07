/*
 * Builds a fixed-size dialog with one box for the database name under a heading. Connect accepts
 * the dialog and the other button rejects it, so the caller checks the modal result and then reads
 * databaseBox. Tfmain::chooseDatabase fills the box with the stored name before showing it.
 */
#include "admin/core/tfconnection.h"
#include "common/headingpanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfconnection::Tfconnection(QWidget* parent)
    : QDialog(parent), databaseBox(new QLineEdit(this)),
      connectButton(new QPushButton(QStringLiteral("Connect"), this)),
      closeButton(new QPushButton(QStringLiteral("Keluar"), this)) {
    setObjectName(QStringLiteral("fconnection"));
    setWindowTitle(QStringLiteral("Connect DB"));
    databaseBox->setObjectName(QStringLiteral("cxTextEdit3"));
    connectButton->setObjectName(QStringLiteral("btnconnect"));
    closeButton->setObjectName(QStringLiteral("btnkeluar"));
    // Because Connect is the default button, pressing Enter in the name box presses it.
    connectButton->setDefault(true);

    auto* form = new QFormLayout;
    form->setContentsMargins(16, 16, 16, 8);
    form->addRow(QStringLiteral("Database :"), databaseBox);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 16);
    buttons->addStretch(1);
    buttons->addWidget(connectButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Connect DB"), QStringLiteral("Connection Database"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(380, 190);

    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfconnection::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    databaseBox->setFocus();
    // The prefilled name is selected, so typing replaces it instead of adding to it.
    databaseBox->selectAll();
}
