/*
 * Builds the main window and drives its connection and login state. buildRibbon turns
 * menu::mainRibbon into pages, tool bars and commands. Each command either opens a window class
 * through the registry or does connect, login or exit. Reconnect reads the stored database name,
 * connects, and shows either the login or the connect tool bar. applyLogin narrows the ribbon to
 * the user's tmenu rows; ResetMenu, logout and connectionLost undo that. updateQuickAccess copies
 * ribbon visibility onto two quick commands, so it runs after every rights change.
 */
#include "admin/core/tfmain.h"
#include "admin/core/menulayout.h"
#include "admin/core/rights.h"
#include "admin/core/tfconnection.h"
#include "admin/core/tflogin.h"
#include "admin/core/tfmodul.h"
#include "common/dialogs.h"
#include "common/icons.h"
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
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {

// Reconnect and connectionLost show exactly one of these two tool bars: the login bar when
// connected, the connect bar otherwise.
const QString kLoginBar = QStringLiteral("AdvToolBar3");
const QString kConnectBar = QStringLiteral("AdvToolBar2");

// Each command's picture, by its tool bar (sub-commands of a drop-down by the window they open).
QIcon commandIcon(const QString& name) {
    // The table is built once, on the first call. A name missing from the table looks up an empty
    // path in bundledIcon.
    static const QHash<QString, QString> icons{
        {QStringLiteral("AdvToolBar2"), QStringLiteral("actions/network-connect")},
        {QStringLiteral("AdvToolBar3"), QStringLiteral("apps/preferences-system-login")},
        {QStringLiteral("AdvToolBar91"), QStringLiteral("places/server-database")},
        {QStringLiteral("AdvToolBar4"), QStringLiteral("actions/application-exit")},
        {QStringLiteral("AdvToolBar5"), QStringLiteral("apps/office-calendar")},
        {QStringLiteral("AdvToolBar6"), QStringLiteral("categories/applications-education-school")},
        {QStringLiteral("AdvToolBar7"), QStringLiteral("actions/view-list-tree")},
        {QStringLiteral("AdvToolBar13"), QStringLiteral("actions/go-home")},
        {QStringLiteral("AdvToolBar14"), QStringLiteral("actions/view-financial-categories")},
        {QStringLiteral("AdvToolBar34"), QStringLiteral("actions/view-financial-list")},
        {QStringLiteral("AdvToolBar55"), QStringLiteral("places/user-home")},
        {QStringLiteral("AdvToolBar63"), QStringLiteral("actions/flag-red")},
        {QStringLiteral("AdvToolBar9"), QStringLiteral("places/folder-bookmark")},
        {QStringLiteral("Tfrakbuku"), QStringLiteral("actions/bookmarks-organize")},
        {QStringLiteral("Tfklasifikasibuku"), QStringLiteral("actions/view-catalog")},
        {QStringLiteral("Tfsumberbuku"), QStringLiteral("actions/tag-new")},
        {QStringLiteral("AdvToolBar8"), QStringLiteral("actions/view-list-details")},
        {QStringLiteral("AdvToolBar10"), QStringLiteral("actions/user-group-properties")},
        {QStringLiteral("AdvToolBar11"), QStringLiteral("actions/view-financial-payment-mode")},
        {QStringLiteral("AdvToolBar12"), QStringLiteral("actions/user-properties")},
        {QStringLiteral("AdvToolBar56"), QStringLiteral("actions/edit-copy")},
        {QStringLiteral("AdvToolBar77"), QStringLiteral("actions/view-barcode")},
        {QStringLiteral("AdvToolBar80"), QStringLiteral("actions/flag-yellow")},
        {QStringLiteral("AdvToolBar37"), QStringLiteral("apps/system-users")},
        {QStringLiteral("Tfimportdatasiswa"), QStringLiteral("actions/document-import")},
        {QStringLiteral("Tfinputdatasiswa"), QStringLiteral("actions/contact-new")},
        {QStringLiteral("Tfdatasiswa"), QStringLiteral("apps/office-address-book")},
        {QStringLiteral("Tfinputdatamutasisiswakeluar"), QStringLiteral("actions/list-remove-user")},
        {QStringLiteral("Tfcetakkartupelajar"), QStringLiteral("actions/view-barcode-add")},
        {QStringLiteral("AdvToolBar44"), QStringLiteral("actions/resource-group")},
        {QStringLiteral("Tfimportdataguru"), QStringLiteral("actions/archive-extract")},
        {QStringLiteral("Tfinputguru"), QStringLiteral("actions/list-add-user")},
        {QStringLiteral("Tfdaftarguru"), QStringLiteral("actions/view-pim-contacts")},
        {QStringLiteral("AdvToolBar60"), QStringLiteral("apps/accessories-dictionary")},
        {QStringLiteral("Tfimportbuku"), QStringLiteral("actions/albumfolder-importdir")},
        {QStringLiteral("Tfinputbuku"), QStringLiteral("actions/bookmark-new")},
        {QStringLiteral("Tfdaftarbuku"), QStringLiteral("actions/view-list-text")},
        {QStringLiteral("AdvToolBar15"), QStringLiteral("actions/view-bank-account")},
        {QStringLiteral("AdvToolBar16"), QStringLiteral("actions/view-documents-finances")},
        {QStringLiteral("AdvToolBar19"), QStringLiteral("actions/view-calendar-month")},
        {QStringLiteral("AdvToolBar20"), QStringLiteral("actions/view-loan")},
        {QStringLiteral("AdvToolBar21"), QStringLiteral("actions/view-expenses-categories")},
        {QStringLiteral("AdvToolBar22"), QStringLiteral("actions/view-income-categories")},
        {QStringLiteral("AdvToolBar23"), QStringLiteral("actions/view-pim-tasks-pending")},
        {QStringLiteral("AdvToolBar59"), QStringLiteral("actions/document-edit")},
        {QStringLiteral("AdvToolBar24"), QStringLiteral("actions/office-chart-bar")},
        {QStringLiteral("AdvToolBar25"), QStringLiteral("actions/office-chart-line")},
        {QStringLiteral("AdvToolBar26"), QStringLiteral("actions/office-chart-pie")},
        {QStringLiteral("AdvToolBar27"), QStringLiteral("actions/office-chart-area")},
        {QStringLiteral("AdvToolBar28"), QStringLiteral("actions/skrooge_more")},
        {QStringLiteral("AdvToolBar29"), QStringLiteral("actions/skrooge_less")},
        {QStringLiteral("AdvToolBar30"), QStringLiteral("actions/view-bank")},
        {QStringLiteral("AdvToolBar35"), QStringLiteral("actions/view-pim-journal")},
        {QStringLiteral("AdvToolBar36"), QStringLiteral("actions/view-stock-account")},
        {QStringLiteral("AdvToolBar54"), QStringLiteral("actions/journal-new")},
        {QStringLiteral("AdvToolBar51"), QStringLiteral("actions/view-currency-list")},
        {QStringLiteral("AdvToolBar45"), QStringLiteral("actions/skrooge_much_more")},
        {QStringLiteral("AdvToolBar46"), QStringLiteral("actions/skrooge_much_less")},
        {QStringLiteral("AdvToolBar47"), QStringLiteral("actions/view-statistics")},
        {QStringLiteral("AdvToolBar48"), QStringLiteral("actions/view-bank-account-savings")},
        {QStringLiteral("AdvToolBar31"), QStringLiteral("actions/view-investment")},
        {QStringLiteral("AdvToolBar76"), QStringLiteral("status/dialog-password")},
        {QStringLiteral("AdvToolBar38"), QStringLiteral("status/meeting-organizer")},
        {QStringLiteral("AdvToolBar39"), QStringLiteral("status/meeting-chair")},
        {QStringLiteral("AdvToolBar40"), QStringLiteral("status/security-high")},
        {QStringLiteral("AdvToolBar52"), QStringLiteral("actions/view-calendar-list")},
        {QStringLiteral("AdvToolBar70"), QStringLiteral("status/task-complete")},
        {QStringLiteral("AdvToolBar71"), QStringLiteral("status/appointment-reminder")},
        {QStringLiteral("AdvToolBar72"), QStringLiteral("status/task-attention")},
        {QStringLiteral("AdvToolBar41"), QStringLiteral("status/meeting-participant")},
        {QStringLiteral("AdvToolBar42"), QStringLiteral("status/meeting-observer")},
        {QStringLiteral("AdvToolBar43"), QStringLiteral("status/security-medium")},
        {QStringLiteral("AdvToolBar69"), QStringLiteral("actions/view-calendar-agenda")},
        {QStringLiteral("AdvToolBar73"), QStringLiteral("status/task-accepted")},
        {QStringLiteral("AdvToolBar74"), QStringLiteral("actions/chronometer")},
        {QStringLiteral("AdvToolBar75"), QStringLiteral("status/task-reject")},
        {QStringLiteral("AdvToolBar50"), QStringLiteral("status/dialog-warning")},
        {QStringLiteral("AdvToolBar68"), QStringLiteral("actions/flag")},
        {QStringLiteral("AdvToolBar79"), QStringLiteral("actions/edit-find-user")},
        {QStringLiteral("AdvToolBar33"), QStringLiteral("actions/go-next-view")},
        {QStringLiteral("AdvToolBar65"), QStringLiteral("actions/go-previous-view")},
        {QStringLiteral("AdvToolBar66"), QStringLiteral("actions/view-history")},
        {QStringLiteral("AdvToolBar67"), QStringLiteral("actions/view-calendar-upcoming-events")},
        {QStringLiteral("AdvToolBar64"), QStringLiteral("categories/applications-education")},
        {QStringLiteral("AdvToolBar53"), QStringLiteral("actions/view-time-schedule")},
        {QStringLiteral("AdvToolBar61"), QStringLiteral("actions/measure")},
        {QStringLiteral("AdvToolBar62"), QStringLiteral("actions/view-object-histogram-linear")},
        {QStringLiteral("AdvToolBar78"), QStringLiteral("actions/rating")},
        {QStringLiteral("AdvToolBar86"), QStringLiteral("actions/view-calendar-week")},
        {QStringLiteral("AdvToolBar87"), QStringLiteral("emotes/face-smile")},
        {QStringLiteral("AdvToolBar88"), QStringLiteral("actions/document-print")},
        {QStringLiteral("AdvToolBar32"), QStringLiteral("actions/view-calendar-day")},
        {QStringLiteral("AdvToolBar82"), QStringLiteral("actions/document-print-preview")},
        {QStringLiteral("AdvToolBar83"), QStringLiteral("actions/document-print-direct")},
        {QStringLiteral("AdvToolBar81"), QStringLiteral("status/object-locked")},
        {QStringLiteral("AdvToolBar18"), QStringLiteral("places/user-identity")},
        {QStringLiteral("AdvToolBar49"), QStringLiteral("actions/arrow-up-double")},
        {QStringLiteral("AdvToolBar57"), QStringLiteral("categories/applications-education-university")},
        {QStringLiteral("AdvToolBar58"), QStringLiteral("apps/preferences-desktop-wallpaper")},
        {QStringLiteral("AdvToolBar90"), QStringLiteral("apps/utilities-log-viewer")},
        {QStringLiteral("AdvToolBar17"), QStringLiteral("actions/help-about")},
        {QStringLiteral("AdvToolBar132"), QStringLiteral("actions/dashboard-show")},
        {QStringLiteral("btnqthnpelajaran"), QStringLiteral("apps/office-calendar")},
        {QStringLiteral("btnqserversms"), QStringLiteral("places/network-server")}};
    return bundledIcon(icons.value(name));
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
    // Shrinking the rectangle by 60 pixels on the right and bottom sets the text 60 pixels in from
    // the bottom-right corner. The text is white at alpha 200, so the gradient shows through it.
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
    // The folder is stored in session, and windows opened later get session through WindowContext.
    session.pathaplikasi = folder;
    setObjectName(QStringLiteral("fmain"));
    identity.setObjectName(QStringLiteral("adoidentitas"));
    hardwareSettings.setObjectName(QStringLiteral("adohardware"));
    relaySocket.setObjectName(QStringLiteral("ClientSocket1"));
    setWindowTitle(QStringLiteral("Marendal"));
    m_modul.setDialogParent(this);

    ribbon->setObjectName(QStringLiteral("AdvToolBarPager1"));
    buildRibbon();

    quickAccess->addButton(QStringLiteral("btnqthnpelajaran"), QStringLiteral("Thn Pelajaran"),
                           commandIcon(QStringLiteral("btnqthnpelajaran")));
    // addTickBox returns the box itself. Its toggled signal drives setSmsRelay, and relayReady
    // reads whether it is ticked.
    smsBox = quickAccess->addTickBox(QStringLiteral("cxCheckBox1"), QStringLiteral("SMS"));
    quickAccess->addButton(QStringLiteral("btnqserversms"), QStringLiteral("Connect To Server SMS"),
                           commandIcon(QStringLiteral("btnqserversms")));
    // Both quick commands go through openWindow, so a class the registry lacks opens nothing.
    connect(quickAccess->button(QStringLiteral("btnqthnpelajaran")), &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("Tfmthnpelajaran")); });
    connect(quickAccess->button(QStringLiteral("btnqserversms")), &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("Tfsetserversms")); });
    connect(smsBox, &QCheckBox::toggled, this, &Tfmain::setSmsRelay);
    // A connection loss reported by the data module arrives here through connectionLost.
    connect(&m_modul, &Tfmodul::connectionLost, this, &Tfmain::connectionLost);
    // The gateway closes connections that stay idle; the next notice opens a new one, so that is no error.
    connect(&relaySocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            Dialogs::instance().error(this, relaySocket.errorString());
    });

    // The quick access bar sits above the ribbon, and the wallpaper takes all remaining height
    // with stretch 1.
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
    // Stretch 1 gives the user label all spare status bar width, while the notice keeps at least
    // 313 pixels.
    statusBar()->addWidget(statusUser, 1);
    resize(1100, 720);
    loadWallpaper();
    // This runs after buildRibbon because allowed() in updateQuickAccess reads page and tool bar
    // visibility from the ribbon.
    updateQuickAccess();
}

void Tfmain::buildRibbon() {
    for (const menu::Page& page : menu::mainRibbon()) {
        QWidget* w = ribbon->addPage(page.name, page.caption);
        // On AdvPage1 and AdvPage16, every tool bar is captioned Untitled instead of its own
        // caption.
        const bool fixedPage = page.name == QLatin1String("AdvPage1") || page.name == QLatin1String("AdvPage16");
        for (const menu::ToolBar& bar : page.toolBars) {
            QToolBar* toolBar = ribbon->addToolBar(w, bar.name, fixedPage ? QStringLiteral("Untitled") : bar.caption);
            // A bar with items becomes one drop-down. Each sub-command is enabled only if the
            // registry knows its window class, and the drop-down only if at least one sub-command
            // is. For example, three items with one registered class give one enabled sub-command
            // and an enabled drop-down; with none registered, the drop-down is disabled.
            if (!bar.items.isEmpty()) {
                // The drop-down's object name is the bar name with cmd in front.
                QAction* dropDown = ribbon->addDropDownCommand(toolBar, QStringLiteral("cmd") + bar.name, bar.caption,
                                                               commandIcon(bar.name));
                bool anyWindow = false;
                for (const menu::SubCommand& item : bar.items) {
                    QAction* sub = ribbon->addSubCommand(dropDown, item.windowClass, item.caption);
                    sub->setIcon(commandIcon(item.windowClass));
                    sub->setEnabled(m_registry.has(item.windowClass));
                    anyWindow = anyWindow || sub->isEnabled();
                    const QString cls = item.windowClass;
                    // cls is copied into the lambda, which keeps it after item changes on the next
                    // pass of the loop.
                    connect(sub, &QAction::triggered, this, [this, cls] { openWindow(cls); });
                }
                dropDown->setEnabled(anyWindow);
                continue;
            }
            const QString cls = bar.windowClass;
            // A bar without a window class gets the object name btnkeluar.
            QAction* command = ribbon->addCommand(toolBar, cls.isEmpty() ? QStringLiteral("btnkeluar") : cls,
                                                  bar.caption, commandIcon(bar.name));
            // The connect and login bars are matched by name before the empty-class test, so
            // neither becomes the exit command even when it has no window class.
            if (bar.name == kConnectBar) {
                connectDbCommand = command;
                connect(command, &QAction::triggered, this, &Tfmain::chooseDatabase);
            } else if (bar.name == kLoginBar) {
                loginCommand = command;
                connect(command, &QAction::triggered, this, &Tfmain::loginOrLogout);
            } else if (cls.isEmpty()) {
                // The exit command simply closes the main window.
                exitCommand = command;
                connect(command, &QAction::triggered, this, &QWidget::close);
            } else {
                // Commands whose window class the registry lacks are disabled.
                command->setEnabled(m_registry.has(cls));
                connect(command, &QAction::triggered, this, [this, cls] { openWindow(cls); });
            }
        }
    }
}

void Tfmain::ResetMenu() {
    // Quick access is refreshed after the ribbon reset because it reads the ribbon's visibility.
    rights::resetMenu(*ribbon);
    updateQuickAccess();
    // Nobody is logged in now: the status bar must not keep naming the user who was.
    statusUser->setText(QStringLiteral("Nama Pengguna : "));
}

void Tfmain::Reconnect() {
    // Reconnecting ends any login: the menu is reset and loggedIn is cleared before the new
    // connection is tried.
    ResetMenu();
    session.loggedIn = false;
    loginCommand->setText(QStringLiteral("Login"));
    QString name;
    // The && short-circuits, so ConnectDB is not tried when ReadDBFile returns false. Either
    // failure counts as not connected.
    const bool connected = m_modul.ReadDBFile(programFolder, name) && m_modul.ConnectDB(name);
    ribbon->toolBar(kLoginBar)->setVisible(connected);
    ribbon->toolBar(kConnectBar)->setVisible(!connected);
    if (!connected) {
        // identity is cleared on failure and reloaded from the tidentitas row with kode 1 on
        // success.
        identity.clear();
        return;
    }
    // If the identity query fails inside guarded, the notice line is never reached and keeps its
    // previous text.
    guarded(this, [this] {
        db::RunQuery(identity, m_modul.Connection, QStringLiteral("select * from tidentitas where kode=1"));
        // Each new connection chooses again between the superuser notice and the normal one.
        statusNotice->setText(db::connectedAsSuperuser(m_modul.Connection)
                                  ? db::superuserNotice()
                                  : QStringLiteral("Kalvoro - Sistem Administrasi Pondok Pesantren"));
    });
}

// Back to the state of a program that could not connect: only "Connect DB" and "Keluar" are offered.
// Whoever found the loss has told the user; an open working window stays until its "Keluar".
void Tfmain::connectionLost() {
    // loggedIn is cleared before ResetMenu, so the updateQuickAccess call inside it sees no login
    // and disables both quick commands.
    session.loggedIn = false;
    ResetMenu();
    loginCommand->setText(QStringLiteral("Login"));
    ribbon->toolBar(kLoginBar)->setVisible(false);
    ribbon->toolBar(kConnectBar)->setVisible(true);
}

void Tfmain::chooseDatabase() {
    QString current;
    // The box starts with the stored name. Closing the dialog without Connect writes nothing and
    // keeps the current connection. Accepting stores the trimmed text, for example " sekolah " as
    // "sekolah", and Reconnect then starts over with it.
    m_modul.ReadDBFile(programFolder, current);
    Tfconnection dialog(this);
    dialog.databaseBox->setText(current);
    if (openModal(dialog) != QDialog::Accepted)
        return;
    m_modul.WriteDBFile(programFolder, dialog.databaseBox->text().trimmed());
    Reconnect();
}

void Tfmain::loginOrLogout() {
    // A logged-in user is logged out only after confirming. The connection stays open and the
    // login tool bar stays shown.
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
    // The dialog lives on the stack for this call. found stays false unless login matched, so a
    // cancelled dialog applies nothing.
    Tflogin dialog(m_modul, this);
    openModal(dialog);
    if (dialog.found)
        guarded(this, [&] { applyLogin(dialog.userKey, dialog.yearKey); });
}

void Tfmain::applyLogin(qint64 userKey, qint64 yearKey) {
    db::Database& d = m_modul.Connection;
    // The menu rows are fetched before startSession. If that query fails inside guarded, the
    // session is not started and the ribbon is unchanged.
    const auto rows = db::queryRows(d, QStringLiteral("select * from tmenu where kodeuser=:k order by kode"),
                                    {{QStringLiteral("k"), userKey}});
    startSession(session, d, userKey, yearKey);
    rights::applyRights(*ribbon, rows);
    // The window title shows the chosen academic year in brackets, taken from session.yearName().
    statusUser->setText(QStringLiteral("Nama Pengguna : ") + session.userName());
    setWindowTitle(QStringLiteral("Kalvoro - [") + session.yearName() + QLatin1Char(']'));
    loginCommand->setText(QStringLiteral("Logout"));
    // Quick access is refreshed last, after applyRights has shaped the ribbon that it reads.
    updateQuickAccess();
}

void Tfmain::openWindow(const QString& windowClass) {
    // buildRibbon already disables commands for unregistered classes, but the quick commands also
    // come through here, so the check is repeated.
    if (!m_registry.has(windowClass))
        return;
    // The unique_ptr deletes the window as soon as its modal run returns. A null from create opens
    // nothing.
    std::unique_ptr<QDialog> window(m_registry.create(windowClass, WindowContext{m_modul, session, this}));
    if (window)
        openModal(*window);
}

// The quick commands open the same windows as the ribbon, so they follow the same rights: the year editor
// with the Master page's "Thn Pelajaran", the relay setting with the Admin page.
void Tfmain::updateQuickAccess() {
    auto allowed = [this](const char* page, const char* bar) {
        // For example, with AdvPage2 visible but AdvToolBar5 hidden, the year command is disabled.
        // A null bar lets the page decide alone, as for the relay command.
        if (!session.loggedIn || !ribbon->isPageVisible(QLatin1String(page)))
            return false;
        // isHidden reads the tool bar's own hidden flag, so a bar hidden by rights counts as not
        // allowed even while its page is shown.
        return !bar || !ribbon->toolBar(QLatin1String(bar))->isHidden();
    };
    quickAccess->button(QStringLiteral("btnqthnpelajaran"))
        ->setEnabled(allowed("AdvPage2", "AdvToolBar5") && m_registry.has(QStringLiteral("Tfmthnpelajaran")));
    quickAccess->button(QStringLiteral("btnqserversms"))
        ->setEnabled(allowed("AdvPage15", nullptr) && m_registry.has(QStringLiteral("Tfsetserversms")));
}

void Tfmain::setSmsRelay(bool ticked) {
    if (!ticked) {
        // Unticking drops any relay connection at once and records issms=false in the settings row
        // with kode 1.
        relaySocket.abort();
        guarded(this, [this] {
            db::RunCommand(m_modul.Connection, QStringLiteral("update tsethardware set issms=false where kode=1"));
        });
        return;
    }
    guarded(this, [this] {
        db::RunCommand(m_modul.Connection, QStringLiteral("update tsethardware set issms=true where kode=1"));
        // The settings row is read again after issms is written, so the address and port are
        // current. hardwareSettings then also serves relayReady.
        db::RunQuery(hardwareSettings, m_modul.Connection, QStringLiteral("select * from tsethardware where kode=1"));
        // record(0) is the one row matched by kode=1.
        const QSqlRecord row = hardwareSettings.record(0);
        relaySocket.abort();
        // connectToHost does not wait. A failure arrives later through errorOccurred, so SMS Aktif
        // appears even when the relay cannot be reached.
        relaySocket.connectToHost(row.value(QStringLiteral("ipserversms")).toString().trimmed(),
                                  static_cast<quint16>(row.value(QStringLiteral("portserversms")).toUInt()));
        Dialogs::instance().warning(this, QStringLiteral("SMS Aktif"));
    });
}

bool Tfmain::relayReady() {
    // An open connection is reused. Otherwise the relay is tried again only while SMS is ticked
    // and setSmsRelay has loaded the settings.
    if (relaySocket.state() == QAbstractSocket::ConnectedState)
        return true;
    if (!smsBox->isChecked() || hardwareSettings.rowCount() == 0)
        return false;
    // This uses the cached settings row, not a fresh read, so an address change takes effect only
    // after ticking SMS again.
    const QSqlRecord row = hardwareSettings.record(0);
    relaySocket.abort();
    relaySocket.connectToHost(row.value(QStringLiteral("ipserversms")).toString().trimmed(),
                              static_cast<quint16>(row.value(QStringLiteral("portserversms")).toUInt()));
    // This blocks for up to 3000 ms; false means no connection was made in that time.
    return relaySocket.waitForConnected(3000);
}

void Tfmain::loadWallpaper() {
    const QDir folder(programFolder);
    QPixmap picture;
    // The two spellings are tried in order, inside programFolder, and the first that loads wins;
    // this matters on case-sensitive file systems.
    for (const char* name : {"Walpaper/walpaper.png", "walpaper/walpaper.png"})
        if (picture.isNull())
            picture.load(folder.filePath(QLatin1String(name)));
    wallpaper->setPicture(picture.isNull() ? builtInWallpaper() : picture);
}
