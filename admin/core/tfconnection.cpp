#include "admin/core/tfconnection.h"
#include "common/headingpanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfconnection::Tfconnection(QWidget* parent)
    : QDialog(parent), cxTextEdit3(new QLineEdit(this)), btnconnect(new QPushButton(QStringLiteral("Connect"), this)),
      btnkeluar(new QPushButton(QStringLiteral("Keluar"), this)) {
    setObjectName(QStringLiteral("fconnection"));
    setWindowTitle(QStringLiteral("Connect DB"));
    cxTextEdit3->setObjectName(QStringLiteral("cxTextEdit3"));
    btnconnect->setObjectName(QStringLiteral("btnconnect"));
    btnkeluar->setObjectName(QStringLiteral("btnkeluar"));
    btnconnect->setDefault(true);

    auto* form = new QFormLayout;
    form->setContentsMargins(16, 16, 16, 8);
    form->addRow(QStringLiteral("Database :"), cxTextEdit3);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 16);
    buttons->addStretch(1);
    buttons->addWidget(btnconnect);
    buttons->addWidget(btnkeluar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Connect DB"), QStringLiteral("Connection Database"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedSize(380, 190);

    connect(btnconnect, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnkeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfconnection::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    cxTextEdit3->setFocus();
    cxTextEdit3->selectAll();
}
