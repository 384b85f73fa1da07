/*
 * Builds the gateway's main window around a GatewayService and turns the service's signals into
 * panel text, status-bar text and log lines. The ribbon comes from the static pages() table. Each
 * command is wired to a special action or to a dialog built from windowMakers(), and commands
 * whose window is not listed there are disabled. Without a login, ResetMenu leaves only the first
 * and last pages. Reconnect switches between the Connect DB and Login tool bars. loginOrLogout
 * shows or hides the other pages and keeps the login year that broadcast windows receive. The
 * inbox grid is filled by reloadInbox from the chosen date whenever the database is open.
 */
#include "gateway/tfmain.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/icons.h"
#include "common/inputboxes.h"
#include "common/ribbon.h"
#include "database/queries.h"
#include "database/roles.h"
#include "gateway/broadcast/tfinfokeguru.h"
#include "gateway/broadcast/tfinfosiswa.h"
#include "gateway/broadcast/tfinfowalimurid.h"
#include "gateway/broadcast/tfsmsharian.h"
#include "gateway/broadcast/tfsmstest.h"
#include "gateway/broadcast/tftunggakan.h"
#include "gateway/gatewaydialogs.h"
#include "gateway/inbox/inboxwindows.h"
#include "gateway/inbox/tfhapusinbox.h"
#include "gateway/inbox/tfsmscheck.h"
#include "gateway/outbox/tfsmskeluar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

namespace lorvani {

namespace {

// These must match tool-bar names in pages(). buildRibbon compares each bar's object name against
// them, and Reconnect looks the bars up by them.
const QString kConnectBar = QStringLiteral("AdvToolBar2");
const QString kLoginBar = QStringLiteral("AdvToolBar3");
// The status bar's text while nothing needs saying about the connection.
const QString kProgramNotice = QStringLiteral("Lorvani - SMS Gateway Pondok Pesantren");

// One ribbon command; window is a key of windowMakers(), and icon names an icon passed to
// bundledIcon.
struct Command {
    const char* toolBar;
    const char* caption;
    const char* window; // empty: handled by the main window itself
    const char* icon;   // bundled icon (common/icons.h)
};
// A ribbon page: its object name, its caption and its commands in display order.
struct Page {
    const char* name;
    const char* caption;
    QList<Command> commands;
};

// The ribbon: pages, tool bars and the window each command opens (see windowMakers()).
const QList<Page>& pages() {
    // Built once on first use. The order matters: ResetMenu keeps only the first page (System) and
    // the last page (Info) visible.
    static const QList<Page> list{
        {"AdvPage1",
         "System",
         {{"AdvToolBar2", "Connect DB", "", "actions/network-connect"},
          {"AdvToolBar3", "Login", "", "apps/preferences-system-login"},
          {"AdvToolBar4", "Keluar", "", "actions/application-exit"}}},
        {"AdvPage2",
         "Setting",
         {{"AdvToolBar5", "Setting Com Modem", "Tfsetmodem", "devices/modem"},
          {"AdvToolBar6", "Setting Port Server SMS", "Tfsetserversms", "places/network-server"}}},
        {"AdvPage3",
         "SMS Informasi",
         {{"AdvToolBar7", "Info Ke Siswa", "Tfinfosiswa", "actions/mail-message-new"},
          {"AdvToolBar8", "Info Guru", "Tfinfokeguru", "actions/mail-send"},
          {"AdvToolBar9", "Info Ke Wali Murid", "Tfinfowalimurid", "actions/mail-reply-all"},
          {"AdvToolBar10", "Sms Absensi Harian", "Tfsmsharian", "actions/view-calendar-day"}}},
        {"AdvPage4",
         "SMS Tunggakan",
         {{"AdvToolBar11", "Tunggakan Bulanan", "Tftunggakanbulanan", "actions/view-calendar-month"},
          {"AdvToolBar12", "Tunggakan Angsuran", "Tftunggakanangsuran", "actions/view-loan"},
          {"AdvToolBar13", "Tunggakan Per Item", "Tftunggakanperitem", "actions/view-expenses-categories"},
          {"AdvToolBar14", "Tunggakan Sukarela", "Tftunggakansukarela", "actions/view-income-categories"}}},
        {"AdvPage5",
         "Admin",
         {{"AdvToolBar15", "SMS Test", "Tfsmstest", "devices/phone"},
          {"AdvToolBar16", "SMS Check", "Tfsmscheck", "actions/mail-receive"},
          {"AdvToolBar17", "Kunci SMS", "Tfkuncisms", "status/object-locked"},
          {"AdvToolBar18", "Hapus Inbox", "Tfhapusinbox", "actions/trash-empty"},
          {"AdvToolBar20", "SMS Keluar", "Tfsmskeluar", "places/mail-folder-outbox"}}},
        {"AdvPage6", "Info", {{"AdvToolBar19", "Info", "Tfinfo", "actions/help-about"}}}};
    return list;
}

// A named read-only line edit for showing values in the panels.
QLineEdit* shownBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

// The multi-line counterpart of shownBox.
QPlainTextEdit* shownMemo(const QString& name, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    return memo;
}

} // namespace

Tfmain::Tfmain(GatewayService& s, QWidget* parent)
    : QMainWindow(parent), service(s), ribbon(new Ribbon(this)), statusNotice(new QLabel(this)),
      statusModem(new QLabel(this)), statusRelay(new QLabel(this)) {
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(QStringLiteral("Lorvani"));
    ribbon->setObjectName(QStringLiteral("AdvToolBarPager1"));
    // The ribbon is filled before the panels so ResetMenu at the end finds all its pages.
    buildRibbon();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ribbon);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    auto* left = new QVBoxLayout;
    // The relay panel takes three parts of the left column's height and the auto-reply panel one
    // part.
    left->addWidget(buildRelayPanel(), 3);
    left->addWidget(buildAutoReplyPanel(), 1);
    body->addLayout(left, 1);
    body->addWidget(buildInboxPanel(), 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    statusNotice->setText(kProgramNotice);
    statusNotice->setMinimumWidth(300);
    statusModem->setObjectName(QStringLiteral("statusModem"));
    statusModem->setMinimumWidth(160);
    statusRelay->setObjectName(QStringLiteral("statusRelay"));
    statusBar()->addWidget(statusNotice);
    statusBar()->addWidget(statusModem);
    statusBar()->addWidget(statusRelay, 1);
    resize(1100, 700);

    connect(&service, &GatewayService::warning, this,
            [this](const QString& text) { Dialogs::instance().warning(this, text); });
    connect(&service, &GatewayService::modemStatusChanged, statusModem, &QLabel::setText);
    connect(&service, &GatewayService::relayStatusChanged, statusRelay, &QLabel::setText);
    connect(&service, &GatewayService::notice, this, &Tfmain::showNotice);
    connect(&service, &GatewayService::received, this,
            [this](const QString& number, const QString& text, const QString& reply) {
                // Shows the incoming number and text, a placeholder when no reply was produced,
                // then requeries the chosen day's inbox.
                autonohp->setText(number);
                automessage->setText(text);
                automemo1->setPlainText(reply.isEmpty() ? QStringLiteral("(tidak dijawab)") : reply);
                reloadInbox();
            });
    connect(&service.outboxSender, &OutboxSender::attempted, this,
            [this](qint64, const QString& number, const QString&, bool sent, const QString& error) {
                addLogLine(sent ? QStringLiteral("SMS ke %1 terkirim ke modem").arg(number)
                                : QStringLiteral("SMS ke %1 gagal: %2").arg(number, error));
            });
    connect(&service, &GatewayService::relayProblem, this, &Tfmain::addLogLine);
    // A refused connection also shows in the status, where the server's state is read.
    connect(&service.relayServer, &RelayServer::refused, this, [this](const QString& peer, const QString&) {
        // Accept errors are emitted with an empty peer and leave the status alone. The suffix is
        // added to service.relayStatus, not to the label's current text, so repeated refusals
        // replace each other.
        if (!peer.isEmpty())
            statusRelay->setText(service.relayStatus + QStringLiteral(" - koneksi dari %1 ditolak").arg(peer));
    });
    // A lost database is said once, in the log and here, until it is back.
    connect(&service, &GatewayService::databaseStatusChanged, this, [this](bool lost) {
        // While lost, the status says so. Once back, it shows the same text Reconnect would: the
        // superuser notice for a superuser, otherwise the program notice.
        statusNotice->setText(lost                ? QStringLiteral("Koneksi Database Terputus - menyambung kembali...")
                              : service.superuser ? db::superuserNotice()
                                                  : kProgramNotice);
        addLogLine(lost ? QStringLiteral("Koneksi Database Terputus; menyambung kembali otomatis")
                        : QStringLiteral("Koneksi Database tersambung kembali"));
        // The inbox is requeried only on recovery, because reloadInbox does nothing while the
        // connection is closed.
        if (!lost)
            reloadInbox();
    });

    // Must follow buildInboxPanel. Any reload that the date change causes returns early until the
    // connection is open.
    inboxDate->setValue(QDate::currentDate());
    // Starts with only the System and Info pages visible.
    ResetMenu();
}

void Tfmain::buildRibbon() {
    // Each command gets its own tool bar. The checks run in order: the connect bar, the login bar,
    // an empty window (only Keluar is left with one), a known window, and otherwise the command is
    // disabled.
    for (const Page& page : pages()) {
        QWidget* w = ribbon->addPage(QLatin1String(page.name), QLatin1String(page.caption));
        for (const Command& c : page.commands) {
            const QString window = QLatin1String(c.window);
            QToolBar* bar = ribbon->addToolBar(w, QLatin1String(c.toolBar), QLatin1String(c.caption));
            // A command with a window is named after the window class; one without is named after
            // its tool bar.
            QAction* command = ribbon->addCommand(bar, window.isEmpty() ? QLatin1String(c.toolBar) : window,
                                                  QLatin1String(c.caption), bundledIcon(QLatin1String(c.icon)));
            if (bar->objectName() == kConnectBar) {
                // Kept so later code can reach the connect, login and exit actions; loginOrLogout
                // changes loginCommand's caption.
                connectDbCommand = command;
                connect(command, &QAction::triggered, this, &Tfmain::chooseConnection);
            } else if (bar->objectName() == kLoginBar) {
                loginCommand = command;
                connect(command, &QAction::triggered, this, &Tfmain::loginOrLogout);
            } else if (window.isEmpty()) {
                exitCommand = command;
                connect(command, &QAction::triggered, this, &QWidget::close);
            } else if (windowMakers().contains(window)) {
                // The class name is captured by value, so each command opens its own window.
                connect(command, &QAction::triggered, this, [this, window] { openWindow(window); });
            } else {
                command->setEnabled(false);
            }
        }
    }
}

QWidget* Tfmain::buildRelayPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Pesan Pembayaran Dari Kasir"), this);
    panel->setObjectName(QStringLiteral("relayPanel"));
    clientMemo1 = shownMemo(QStringLiteral("clientMemo1"), panel);
    clientMemo1->setMaximumHeight(80);
    clientnoinduk = shownBox(QStringLiteral("clientnoinduk"), panel);
    clientnama = shownBox(QStringLiteral("clientnama"), panel);
    clientkelas = shownBox(QStringLiteral("clientkelas"), panel);
    clientnohp = shownBox(QStringLiteral("clientnohp"), panel);
    clientmemosms = shownMemo(QStringLiteral("clientmemosms"), panel);
    clientmemosms->setMaximumHeight(110);
    relayLog = new QListWidget(panel);
    relayLog->setObjectName(QStringLiteral("relayLog"));
    auto* rows = new FormRows(panel);
    rows->add(QStringLiteral("Dari Client :"), clientMemo1);
    rows->add(QStringLiteral("No. Induk :"), clientnoinduk);
    rows->add(QStringLiteral("Nama :"), clientnama);
    rows->add(QStringLiteral("Kelas :"), clientkelas);
    rows->add(QStringLiteral("No. Hp Ortu :"), clientnohp);
    rows->add(QStringLiteral("SMS :"), clientmemosms);
    // The memos get a minimum width so the raw notice and the SMS text are readable.
    for (QWidget* wide : {static_cast<QWidget*>(clientMemo1), static_cast<QWidget*>(clientmemosms)})
        wide->setMinimumWidth(420);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(rows);
    layout->addWidget(new QLabel(QStringLiteral("Catatan :"), panel));
    layout->addWidget(relayLog, 1);
    return panel;
}

QWidget* Tfmain::buildAutoReplyPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Balas Otomatis"), this);
    panel->setObjectName(QStringLiteral("autoReplyPanel"));
    auto* rows = new FormRows(panel);
    autonohp = shownBox(QStringLiteral("autonohp"), panel);
    // The object name differs from the member name; the name is what lookups by name find.
    automessage = shownBox(QStringLiteral("autopesan"), panel);
    automemo1 = shownMemo(QStringLiteral("automemo1"), panel);
    rows->add(QStringLiteral("No. HP :"), autonohp);
    rows->add(QStringLiteral("Pesan :"), automessage);
    rows->add(QStringLiteral("Auto Respon :"), automemo1);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(rows);
    return panel;
}

QWidget* Tfmain::buildInboxPanel() {
    auto* panel = new QGroupBox(QStringLiteral("SMS Masuk"), this);
    inboxDate = new DateBox(panel);
    inboxDate->setObjectName(QStringLiteral("tglsmsmasuk"));
    inboxGrid = new DataGrid(panel);
    inboxGrid->setObjectName(QStringLiteral("cxGridsmsmasuk"));
    inboxGrid->setColumns({GridColumn::date(QStringLiteral("Tanggal"), QStringLiteral("tgl"), 80),
                           GridColumn::text(QStringLiteral("No. HP"), QStringLiteral("nohp"), 130),
                           GridColumn::text(QStringLiteral("Isi Pesan"), QStringLiteral("isipesan"), 320),
                           GridColumn::text(QStringLiteral("Keterangan"), QStringLiteral("keterangan"), 180)});
    // The grid shows the inbox model, which reloadInbox refills with the day's rows.
    inboxGrid->setModel(&inbox);
    inbox.setObjectName(QStringLiteral("adosmsmasuk"));
    auto* layout = new QVBoxLayout(panel);
    auto* rows = new FormRows(panel);
    rows->add(QStringLiteral("Tanggal :"), inboxDate);
    layout->addWidget(rows);
    layout->addWidget(inboxGrid, 1);
    // Picking another date requeries the grid at once.
    connect(inboxDate, &QDateEdit::dateChanged, this, &Tfmain::reloadInbox);
    return panel;
}

void Tfmain::ResetMenu() {
    // With fewer than three pages there is nothing between the first and the last to hide.
    if (ribbon->count() < 3)
        return;
    // With the six pages of pages(), this hides indices 1 to 4 and keeps System and Info.
    for (int i = 1; i < ribbon->count() - 1; ++i)
        ribbon->setPageVisible(i, false);
    // Switching to the first page keeps a hidden page from staying on screen.
    ribbon->setCurrentIndex(0);
}

void Tfmain::Reconnect() {
    const GatewayService::State state = service.Reconnect();
    // When no configuration exists, the ribbon and status are left as they were.
    if (state == GatewayService::State::NotConfigured)
        return;
    const bool connected = state == GatewayService::State::Connected;
    statusNotice->setText(connected && service.superuser ? db::superuserNotice() : kProgramNotice);
    // Connected shows Login and hides Connect DB; a failed connection shows the reverse.
    ribbon->toolBar(kLoginBar)->setVisible(connected);
    ribbon->toolBar(kConnectBar)->setVisible(!connected);
    if (connected)
        reloadInbox();
}

void Tfmain::reloadInbox() {
    // Without an open connection the grid keeps its previous rows.
    if (!service.Connection.isOpen())
        return;
    guarded(this, [this] {
        db::RunQueryDate(inbox, service.Connection,
                         QStringLiteral("select * from public.tsmsmasuk where tgl=:tgl1 order by kode"),
                         inboxDate->value());
    });
}

void Tfmain::chooseConnection() {
    // Read first so the dialog shows the configuration file as it is now.
    service.ReadConfig();
    Tfconnection dialog(this);
    dialog.hostBox->setText(service.config.host);
    dialog.portBox->setText(service.config.port);
    dialog.databaseBox->setText(service.config.dbfile);
    dialog.passwordBox->setText(service.config.pwd);
    // Cancelling leaves the configuration and the connection untouched.
    if (openModal(dialog) != QDialog::Accepted)
        return;
    // Copied so that settings the dialog does not show keep their values.
    GatewayConfig values = service.config;
    values.host = dialog.hostBox->text().trimmed();
    values.port = dialog.portBox->text().trimmed();
    values.dbfile = dialog.databaseBox->text().trimmed();
    values.pwd = dialog.passwordBox->text().trimmed();
    // The new values are written before Reconnect, which reads the configuration again.
    service.WriteConfig(values);
    Reconnect();
}

void Tfmain::loginOrLogout() {
    // A second press logs out after confirmation, hiding every page but System and Info again.
    if (loggedIn) {
        if (!Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Ganti User")))
            return;
        loggedIn = false;
        ResetMenu();
        loginCommand->setText(QStringLiteral("Login"));
        return;
    }
    Tflogin dialog(service.Connection, this);
    openModal(dialog);
    // A closed or failed login leaves the menu as it was.
    if (!dialog.found)
        return;
    loggedIn = true;
    // The year chosen at login is passed to every broadcast window opened afterwards.
    kodethnpelajaranlogin = dialog.yearKey;
    for (int i = 0; i < ribbon->count(); ++i)
        ribbon->setPageVisible(i, true);
    loginCommand->setText(QStringLiteral("Logout"));
}

// The gateway's windows by class name; a ribbon command whose window is not listed here stays disabled.
const QHash<QString, Tfmain::WindowMaker>& Tfmain::windowMakers() {
    using W = std::unique_ptr<QDialog>;
    // Every broadcast takes the same three things: the connection, the outbox, the login year.
    auto broadcast = []<class T>() {
        // A maker for a broadcast window class T that passes the connection, the outbox sender and
        // the login year, all read from the main window when the window is opened.
        return WindowMaker([](Tfmain& m) -> W {
            return std::make_unique<T>(m.service.Connection, &m.service.outboxSender, m.kodethnpelajaranlogin, &m);
        });
    };
    // Built once. Makers take the main window as an argument and hold no pointer to it, so the
    // table stays valid for any window.
    static const QHash<QString, WindowMaker> makers{
        {QStringLiteral("Tfsetmodem"),
         [](Tfmain& m) -> W { return std::make_unique<Tfsetmodem>(m.service.Connection, &m); }},
        {QStringLiteral("Tfsetserversms"),
         [](Tfmain& m) -> W { return std::make_unique<Tfsetserversms>(m.service.Connection, &m); }},
        {QStringLiteral("Tfinfokeguru"),
         [](Tfmain& m) -> W {
             // These windows take the outbox but not the login year.
             return std::make_unique<Tfinfokeguru>(m.service.Connection, &m.service.outboxSender, &m);
         }},
        {QStringLiteral("Tfinfosiswa"), broadcast.operator()<Tfinfosiswa>()},
        {QStringLiteral("Tfinfowalimurid"), broadcast.operator()<Tfinfowalimurid>()},
        {QStringLiteral("Tfsmsharian"),
         [](Tfmain& m) -> W {
             return std::make_unique<Tfsmsharian>(m.service.Connection, &m.service.outboxSender, &m);
         }},
        {QStringLiteral("Tfsmstest"),
         [](Tfmain& m) -> W { return std::make_unique<Tfsmstest>(m.service.Connection, &m.service.outboxSender, &m); }},
        {QStringLiteral("Tftunggakanbulanan"), broadcast.operator()<Tftunggakanbulanan>()},
        {QStringLiteral("Tftunggakanangsuran"), broadcast.operator()<Tftunggakanangsuran>()},
        {QStringLiteral("Tftunggakanperitem"), broadcast.operator()<Tftunggakanperitem>()},
        {QStringLiteral("Tftunggakansukarela"), broadcast.operator()<Tftunggakansukarela>()},
        {QStringLiteral("Tfkuncisms"),
         [](Tfmain& m) -> W { return std::make_unique<Tfkuncisms>(m.service.Connection, &m); }},
        {QStringLiteral("Tfhapusinbox"),
         [](Tfmain& m) -> W { return std::make_unique<Tfhapusinbox>(m.service.Connection, &m); }},
        {QStringLiteral("Tfsmscheck"),
         [](Tfmain& m) -> W { return std::make_unique<Tfsmscheck>(m.service.modem.get(), &m); }},
        {QStringLiteral("Tfsmskeluar"),
         [](Tfmain& m) -> W {
             return std::make_unique<Tfsmskeluar>(m.service.Connection, &m.service.outboxSender, &m);
         }},
        {QStringLiteral("Tfinfo"), [](Tfmain& m) -> W { return std::make_unique<Tfinfo>(&m); }}};
    return makers;
}

void Tfmain::openWindow(const QString& windowClass) {
    // A class not in the table gives an empty maker, and nothing opens.
    const WindowMaker make = windowMakers().value(windowClass);
    if (!make)
        return;
    // A new window is made for each command. It is destroyed when openModal returns, so no dialog
    // state survives between openings.
    const std::unique_ptr<QDialog> window = make(*this);
    openModal(*window);
    // Messages deleted there must not stay on the main window's list.
    if (windowClass == QLatin1String("Tfhapusinbox"))
        reloadInbox();
}

void Tfmain::showNotice(const QByteArray& raw, const relay::Parsed& parsed, const QString& sms, bool queued,
                        const QString& problem) {
    // The raw bytes are shown as UTF-8. A notice with no fields gives an empty number box, because
    // value(0) returns an empty string.
    clientMemo1->setPlainText(QString::fromUtf8(raw));
    clientnoinduk->setText(parsed.fields.value(0));
    clientnama->setText(parsed.notice.name);
    clientkelas->setText(parsed.notice.className);
    clientnohp->setText(parsed.notice.phone);
    clientmemosms->setPlainText(sms);
    // The phone is trimmed only for the log line; the box shows it as parsed.
    addLogLine(
        queued ? QStringLiteral("SMS ke %1 masuk antrean").arg(parsed.notice.phone.trimmed())
               : QStringLiteral("SMS ke %1 tidak dapat diantrekan: %2").arg(parsed.notice.phone.trimmed(), problem));
}

void Tfmain::addLogLine(const QString& line) {
    // Each line gets the local time in hours, minutes and seconds.
    relayLog->addItem(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + line);
    // The panel keeps the day's recent lines; the full account is the log on standard output.
    while (relayLog->count() > 200)
        delete relayLog->takeItem(0);
    relayLog->scrollToBottom();
}

void Tfmain::closeEvent(QCloseEvent* event) {
    // Both the Keluar command and the window's close button end here. Declining the confirmation
    // keeps the program running.
    if (Dialogs::instance().confirm(this, QStringLiteral("Anda Ingin Keluar?")))
        event->accept();
    else
        event->ignore();
}

} // namespace lorvani
