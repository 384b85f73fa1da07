#include "admin/core/tfmain.h"
#include "admin/core/tfconnection.h"
#include "admin/core/tfmodul.h"
#include "common/dialogs.h"
#include "common/ribbon.h"
#include "database/queries.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

Tfmain::Tfmain(Tfmodul& modul, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), AdvToolBarPager1(new Ribbon(this)), statusNotice(new QLabel(this)),
      statusUser(new QLabel(QStringLiteral("Nama Pengguna : "), this)), pathaplikasi(programFolder), m_modul(modul) {
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(QStringLiteral("Marendal"));
    m_modul.setDialogParent(this);

    AdvToolBarPager1->setObjectName(QStringLiteral("AdvToolBarPager1"));
    QWidget* system = AdvToolBarPager1->addPage(QStringLiteral("AdvPage1"), QStringLiteral("System"));
    btnconnectdb = AdvToolBarPager1->addCommand(
        AdvToolBarPager1->addToolBar(system, QStringLiteral("AdvToolBar2"), QStringLiteral("Connect DB")),
        QStringLiteral("btnconnectdb"), QStringLiteral("Connect DB"));
    btnlogin = AdvToolBarPager1->addCommand(
        AdvToolBarPager1->addToolBar(system, QStringLiteral("AdvToolBar3"), QStringLiteral("Login")),
        QStringLiteral("btnlogin"), QStringLiteral("Login"));
    btnkeluar = AdvToolBarPager1->addCommand(
        AdvToolBarPager1->addToolBar(system, QStringLiteral("AdvToolBar4"), QStringLiteral("Keluar")),
        QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // The login window comes with the user rights; until then the command is shown but cannot be used.
    btnlogin->setEnabled(false);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(AdvToolBarPager1);
    auto* client = new QWidget(central);
    client->setObjectName(QStringLiteral("AdvOfficeImage1"));
    client->setStyleSheet(QStringLiteral("#AdvOfficeImage1 { background: #dfe9f5; }"));
    layout->addWidget(client, 1);
    setCentralWidget(central);

    statusNotice->setObjectName(QStringLiteral("statusNotice"));
    statusNotice->setText(QStringLiteral("Kalvoro - Administrasi Pondok Pesantren"));
    statusNotice->setMinimumWidth(313);
    statusUser->setObjectName(QStringLiteral("statusUser"));
    statusUser->setMinimumWidth(100);
    statusBar()->addWidget(statusNotice);
    statusBar()->addWidget(statusUser, 1);
    resize(1024, 700);

    connect(btnconnectdb, &QAction::triggered, this, &Tfmain::ConnectDBClick);
    connect(btnkeluar, &QAction::triggered, this, &QWidget::close);
}

void Tfmain::ResetMenu() {
    for (int i = 0; i < AdvToolBarPager1->count(); ++i) {
        const QString name = AdvToolBarPager1->widget(i)->objectName();
        AdvToolBarPager1->setPageVisible(name, name == QLatin1String("AdvPage1"));
    }
    AdvToolBarPager1->setCurrentIndex(0);
}

void Tfmain::Reconnect() {
    ResetMenu();
    QString name;
    const bool connected = m_modul.ReadDBFile(pathaplikasi, name) && m_modul.ConnectDB(name);
    AdvToolBarPager1->toolBar(QStringLiteral("AdvToolBar3"))->setVisible(connected);
    AdvToolBarPager1->toolBar(QStringLiteral("AdvToolBar2"))->setVisible(!connected);
    if (!connected) {
        adoidentitas.clear();
        return;
    }
    guarded(this, [this] {
        db::RunQuery(adoidentitas, m_modul.Connection, QStringLiteral("select * from tidentitas where kode=1"));
    });
}

void Tfmain::ConnectDBClick() {
    QString current;
    m_modul.ReadDBFile(pathaplikasi, current);
    Tfconnection dialog(this);
    dialog.cxTextEdit3->setText(current);
    if (openModal(dialog) != QDialog::Accepted)
        return;
    m_modul.WriteDBFile(pathaplikasi, dialog.cxTextEdit3->text().trimmed());
    Reconnect();
}
