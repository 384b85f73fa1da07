#include "admin/core/tfmain.h"
#include "admin/core/menulayout.h"
#include "admin/core/rights.h"
#include "admin/core/tfconnection.h"
#include "admin/core/tflogin.h"
#include "admin/core/tfmodul.h"
#include "common/dialogs.h"
#include "common/ribbon.h"
#include "database/queries.h"
#include "database/roles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kLoginBar = QStringLiteral("AdvToolBar3");
const QString kConnectBar = QStringLiteral("AdvToolBar2");

// The ribbon's icons, one kind per page, from the style's standard set.
QIcon pageIcon(const QString& page, const QString& toolBar) {
    static const QHash<QString, QStyle::StandardPixmap> byPage{
        {QStringLiteral("AdvPage2"), QStyle::SP_DirIcon},
        {QStringLiteral("AdvPage3"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("AdvPage4"), QStyle::SP_FileDialogListView},
        {QStringLiteral("AdvPage5"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("AdvPage6"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("AdvPage7"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("AdvPage8"), QStyle::SP_DriveFDIcon},
        {QStringLiteral("AdvPage11"), QStyle::SP_ArrowRight},
        {QStringLiteral("AdvPage10"), QStyle::SP_ArrowLeft},
        {QStringLiteral("AdvPage12"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("AdvPage13"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("AdvPage14"), QStyle::SP_FileIcon},
        {QStringLiteral("AdvPage9"), QStyle::SP_DialogYesButton},
        {QStringLiteral("AdvPage15"), QStyle::SP_ComputerIcon},
        {QStringLiteral("AdvPage16"), QStyle::SP_MessageBoxInformation}};
    static const QHash<QString, QStyle::StandardPixmap> byToolBar{
        {QStringLiteral("AdvToolBar2"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("AdvToolBar3"), QStyle::SP_DialogOkButton},
        {QStringLiteral("AdvToolBar4"), QStyle::SP_DialogCloseButton}};
    const QStyle::StandardPixmap pixmap = byToolBar.value(toolBar, byPage.value(page, QStyle::SP_FileDialogInfoView));
    return QApplication::style()->standardIcon(pixmap);
}

// Shown when the school has put no wallpaper beside the program.
QPixmap builtInWallpaper() {
    QPixmap picture(1280, 800);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, QColor(0xdf, 0xe9, 0xf5));
    sky.setColorAt(1, QColor(0x9e, 0xbc, 0xe2));
    p.fillRect(picture.rect(), sky);
    QFont font = p.font();
    font.setPixelSize(72);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(picture.rect().adjusted(0, 0, -60, -60), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Kalvoro"));
    return picture;
}

} // namespace

Tfmain::Tfmain(Tfmodul& modul, const QString& folder, const WindowRegistry& registry, QWidget* parent)
    : QMainWindow(parent), ribbon(new Ribbon(this)),
      quickAccess(new QuickAccessBar(QStringLiteral("AdvQuickAccessToolBar1"), this)),
      wallpaper(new PictureFrame(PictureFrame::Mode::Fill, this)), statusNotice(new QLabel(this)),
      statusUser(new QLabel(QStringLiteral("Nama Pengguna : "), this)), programFolder(session.pathaplikasi),
      m_modul(modul), m_registry(registry) {
    session.pathaplikasi = folder;
    setObjectName(QStringLiteral("fmain"));
    identity.setObjectName(QStringLiteral("adoidentitas"));
    hardwareSettings.setObjectName(QStringLiteral("adohardware"));
    relaySocket.setObjectName(QStringLiteral("ClientSocket1"));
    setWindowTitle(QStringLiteral("Marendal"));
    m_modul.setDialogParent(this);

    ribbon->setObjectName(QStringLiteral("AdvToolBarPager1"));
    buildRibbon();

    quickAccess->addButton(QStringLiteral("btnqthnpelajaran"), QStringLiteral("Thn Pelajaran"));
    smsBox = quickAccess->addTickBox(QStringLiteral("cxCheckBox1"), QStringLiteral("SMS"));
    quickAccess->addButton(QStringLiteral("btnqserversms"), QStringLiteral("Connect To Server SMS"));
    connect(quickAccess->button(QStringLiteral("btnqthnpelajaran")), &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("Tfmthnpelajaran")); });
    connect(quickAccess->button(QStringLiteral("btnqserversms")), &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("Tfsetserversms")); });
    connect(smsBox, &QCheckBox::toggled, this, &Tfmain::setSmsRelay);
    connect(&m_modul, &Tfmodul::connectionLost, this, &Tfmain::connectionLost);
    // The gateway closes connections that stay idle; the next notice opens a new one, so that is no error.
    connect(&relaySocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            Dialogs::instance().error(this, relaySocket.errorString());
    });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(quickAccess);
    layout->addWidget(ribbon);
    wallpaper->setObjectName(QStringLiteral("AdvOfficeImage1"));
    wallpaper->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(wallpaper, 1);
    setCentralWidget(central);

    statusNotice->setObjectName(QStringLiteral("statusNotice"));
    statusNotice->setText(QStringLiteral("Kalvoro - Sistem Administrasi Pondok Pesantren"));
    statusNotice->setMinimumWidth(313);
    statusUser->setObjectName(QStringLiteral("statusUser"));
    statusUser->setMinimumWidth(100);
    statusBar()->addWidget(statusNotice);
    statusBar()->addWidget(statusUser, 1);
    resize(1100, 720);
    loadWallpaper();
    updateQuickAccess();
}

void Tfmain::buildRibbon() {
    for (const menu::Page& page : menu::mainRibbon()) {
        QWidget* w = ribbon->addPage(page.name, page.caption);
        const bool fixedPage = page.name == QLatin1String("AdvPage1") || page.name == QLatin1String("AdvPage16");
        for (const menu::ToolBar& bar : page.toolBars) {
            QToolBar* toolBar = ribbon->addToolBar(w, bar.name, fixedPage ? QStringLiteral("Untitled") : bar.caption);
            if (!bar.items.isEmpty()) {
                QAction* dropDown = ribbon->addDropDownCommand(toolBar, QStringLiteral("cmd") + bar.name, bar.caption,
                                                               pageIcon(page.name, bar.name));
                bool anyWindow = false;
                for (const menu::SubCommand& item : bar.items) {
                    QAction* sub = ribbon->addSubCommand(dropDown, item.windowClass, item.caption);
                    sub->setEnabled(m_registry.has(item.windowClass));
                    anyWindow = anyWindow || sub->isEnabled();
                    const QString cls = item.windowClass;
                    connect(sub, &QAction::triggered, this, [this, cls] { openWindow(cls); });
                }
                dropDown->setEnabled(anyWindow);
                continue;
            }
            const QString cls = bar.windowClass;
            QAction* command = ribbon->addCommand(toolBar, cls.isEmpty() ? QStringLiteral("btnkeluar") : cls,
                                                  bar.caption, pageIcon(page.name, bar.name));
            if (bar.name == kConnectBar) {
                connectDbCommand = command;
                connect(command, &QAction::triggered, this, &Tfmain::chooseDatabase);
            } else if (bar.name == kLoginBar) {
                loginCommand = command;
                connect(command, &QAction::triggered, this, &Tfmain::loginOrLogout);
            } else if (cls.isEmpty()) {
                exitCommand = command;
                connect(command, &QAction::triggered, this, &QWidget::close);
            } else {
                command->setEnabled(m_registry.has(cls));
                connect(command, &QAction::triggered, this, [this, cls] { openWindow(cls); });
            }
        }
    }
}

void Tfmain::ResetMenu() {
    rights::resetMenu(*ribbon);
    updateQuickAccess();
    // Nobody is logged in now: the status bar must not keep naming the user who was.
    statusUser->setText(QStringLiteral("Nama Pengguna : "));
}

void Tfmain::Reconnect() {
    ResetMenu();
    session.loggedIn = false;
    loginCommand->setText(QStringLiteral("Login"));
    QString name;
    const bool connected = m_modul.ReadDBFile(programFolder, name) && m_modul.ConnectDB(name);
    ribbon->toolBar(kLoginBar)->setVisible(connected);
    ribbon->toolBar(kConnectBar)->setVisible(!connected);
    if (!connected) {
        identity.clear();
        return;
    }
    guarded(this, [this] {
        db::RunQuery(identity, m_modul.Connection, QStringLiteral("select * from tidentitas where kode=1"));
        statusNotice->setText(db::connectedAsSuperuser(m_modul.Connection)
                                  ? db::superuserNotice()
                                  : QStringLiteral("Kalvoro - Sistem Administrasi Pondok Pesantren"));
    });
}

// Back to the state of a program that could not connect: only "Connect DB" and "Keluar" are offered.
// Whoever found the loss has told the user; an open working window stays until its "Keluar".
void Tfmain::connectionLost() {
    session.loggedIn = false;
    ResetMenu();
    loginCommand->setText(QStringLiteral("Login"));
    ribbon->toolBar(kLoginBar)->setVisible(false);
    ribbon->toolBar(kConnectBar)->setVisible(true);
}

void Tfmain::chooseDatabase() {
    QString current;
    m_modul.ReadDBFile(programFolder, current);
    Tfconnection dialog(this);
    dialog.databaseBox->setText(current);
    if (openModal(dialog) != QDialog::Accepted)
        return;
    m_modul.WriteDBFile(programFolder, dialog.databaseBox->text().trimmed());
    Reconnect();
}

void Tfmain::loginOrLogout() {
    if (session.loggedIn) {
        if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Ganti Pengguna?")))
            return;
        session.loggedIn = false;
        ResetMenu();
        loginCommand->setText(QStringLiteral("Login"));
        return;
    }
    if (!m_modul.IsConnected()) {
        // The data module has already brought the ribbon back to "Connect DB".
        Dialogs::instance().warning(this, db::lostMessage);
        return;
    }
    Tflogin dialog(m_modul, this);
    openModal(dialog);
    if (dialog.found)
        guarded(this, [&] { applyLogin(dialog.userKey, dialog.yearKey); });
}

void Tfmain::applyLogin(qint64 userKey, qint64 yearKey) {
    db::Database& d = m_modul.Connection;
    const auto rows = db::queryRows(d, QStringLiteral("select * from tmenu where kodeuser=:k order by kode"),
                                    {{QStringLiteral("k"), userKey}});
    startSession(session, d, userKey, yearKey);
    rights::applyRights(*ribbon, rows);
    statusUser->setText(QStringLiteral("Nama Pengguna : ") + session.userName());
    setWindowTitle(QStringLiteral("Kalvoro - [") + session.yearName() + QLatin1Char(']'));
    loginCommand->setText(QStringLiteral("Logout"));
    updateQuickAccess();
}

void Tfmain::openWindow(const QString& windowClass) {
    if (!m_registry.has(windowClass))
        return;
    std::unique_ptr<QDialog> window(m_registry.create(windowClass, WindowContext{m_modul, session, this}));
    if (window)
        openModal(*window);
}

// The quick commands open the same windows as the ribbon, so they follow the same rights: the year editor
// with the Master page's "Thn Pelajaran", the relay setting with the Admin page.
void Tfmain::updateQuickAccess() {
    auto allowed = [this](const char* page, const char* bar) {
        if (!session.loggedIn || !ribbon->isPageVisible(QLatin1String(page)))
            return false;
        return !bar || !ribbon->toolBar(QLatin1String(bar))->isHidden();
    };
    quickAccess->button(QStringLiteral("btnqthnpelajaran"))
        ->setEnabled(allowed("AdvPage2", "AdvToolBar5") && m_registry.has(QStringLiteral("Tfmthnpelajaran")));
    quickAccess->button(QStringLiteral("btnqserversms"))
        ->setEnabled(allowed("AdvPage15", nullptr) && m_registry.has(QStringLiteral("Tfsetserversms")));
}

void Tfmain::setSmsRelay(bool ticked) {
    if (!ticked) {
        relaySocket.abort();
        guarded(this, [this] {
            db::RunCommand(m_modul.Connection, QStringLiteral("update tsethardware set issms=false where kode=1"));
        });
        return;
    }
    guarded(this, [this] {
        db::RunCommand(m_modul.Connection, QStringLiteral("update tsethardware set issms=true where kode=1"));
        db::RunQuery(hardwareSettings, m_modul.Connection, QStringLiteral("select * from tsethardware where kode=1"));
        const QSqlRecord row = hardwareSettings.record(0);
        relaySocket.abort();
        relaySocket.connectToHost(row.value(QStringLiteral("ipserversms")).toString().trimmed(),
                                  static_cast<quint16>(row.value(QStringLiteral("portserversms")).toUInt()));
        Dialogs::instance().warning(this, QStringLiteral("SMS Aktif"));
    });
}

bool Tfmain::relayReady() {
    if (relaySocket.state() == QAbstractSocket::ConnectedState)
        return true;
    if (!smsBox->isChecked() || hardwareSettings.rowCount() == 0)
        return false;
    const QSqlRecord row = hardwareSettings.record(0);
    relaySocket.abort();
    relaySocket.connectToHost(row.value(QStringLiteral("ipserversms")).toString().trimmed(),
                              static_cast<quint16>(row.value(QStringLiteral("portserversms")).toUInt()));
    return relaySocket.waitForConnected(3000);
}

void Tfmain::loadWallpaper() {
    const QDir folder(programFolder);
    QPixmap picture;
    for (const char* name : {"Walpaper/walpaper.png", "walpaper/walpaper.png"})
        if (picture.isNull())
            picture.load(folder.filePath(QLatin1String(name)));
    wallpaper->setPicture(picture.isNull() ? builtInWallpaper() : picture);
}
