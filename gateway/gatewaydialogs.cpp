/*
 * Builds the gateway's small windows: the connection form, the login, the info box, and two
 * editors for the single hardware-settings row. Every dialog is laid out by frame: heading panel,
 * form rows, a stretch, then the button panel. Tflogin refills its year list each time it is shown
 * and accepts only after findLoginUser finds the user, recording the chosen year key in yearKey.
 * Tfsetmodem adds suggestions from the serial ports serialPorts finds under /sys/class/tty.
 */
#include "gateway/gatewaydialogs.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "database/queries.h"
#include "database/userlogin.h"

#include <QCollator>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace lorvani {

namespace {

// Creates a line edit owned by the dialog and gives it an object name, so findChild can reach it
// by that name.
QLineEdit* box(const QString& name, QWidget* parent) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    return b;
}

// Zero margins let the heading and button panels reach the dialog's edges; the stretch keeps the
// rows at the top when the dialog is made taller. The layout is installed on the dialog by its
// constructor.
QVBoxLayout* frame(QDialog* dialog, const QString& heading, const QString& line, FormRows* rows, ButtonPanel* buttons) {
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(heading, line, dialog));
    layout->addWidget(rows);
    layout->addStretch(1);
    layout->addWidget(buttons);
    return layout;
}

} // namespace

// The dialog only closes: Connect accepts and Keluar rejects, and none of the four values is
// checked here.
Tfconnection::Tfconnection(QWidget* parent)
    : QDialog(parent), hostBox(box(QStringLiteral("edthost"), this)), portBox(box(QStringLiteral("edtport"), this)),
      databaseBox(box(QStringLiteral("edtdatabase"), this)), passwordBox(box(QStringLiteral("edtpassword"), this)) {
    setObjectName(QStringLiteral("fconnection"));
    setWindowTitle(QStringLiteral("Connect DB"));
    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("IP/Nama Computer Server:"), hostBox);
    rows->add(QStringLiteral("Port :"), portBox);
    rows->add(QStringLiteral("Database :"), databaseBox);
    rows->add(QStringLiteral("Password :"), passwordBox);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    connectButton = buttons->addButton(QStringLiteral("btnconnect"), QStringLiteral("Connect"));
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    // As the default button, Connect is pressed by Enter in any of the boxes.
    connectButton->setDefault(true);
    frame(this, QStringLiteral("Connect DB"), QStringLiteral("Connection Database"), rows, buttons);
    resize(440, 280);
    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The year query leaves out the row with kode 0.
Tflogin::Tflogin(db::Database& database, QWidget* parent)
    : QDialog(parent), yearBox(new LookupBox(this)), userBox(box(QStringLiteral("cxTextEdit1"), this)),
      passwordBox(box(QStringLiteral("cxTextEdit2"), this)),
      years(QStringLiteral("adothnpelajaran"),
            QStringLiteral("select * from tmthnpelajaran where kode<>0 order by kode")),
      m_db(database) {
    setObjectName(QStringLiteral("flogin"));
    setWindowTitle(QStringLiteral("Login"));
    passwordBox->setEchoMode(QLineEdit::Password);
    yearBox->setObjectName(QStringLiteral("cxLookupComboBox1"));
    yearBox->bind(&years, QStringLiteral("kode"), QStringLiteral("thnpelajaran"));
    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("User"), userBox);
    rows->add(QStringLiteral("Password"), passwordBox);
    rows->add(QStringLiteral("Thn Pelajaran"), yearBox);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    loginButton = buttons->addButton(QStringLiteral("btnlogin"), QStringLiteral("Login"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    frame(this, QStringLiteral("Login"), QStringLiteral("Login Ke Menu SMS"), rows, buttons);
    resize(420, 260);
    connect(loginButton, &QPushButton::clicked, this, &Tflogin::login);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the user box moves to the password; Enter in the password box tries the login.
    connect(userBox, &QLineEdit::returnPressed, passwordBox, qOverload<>(&QWidget::setFocus));
    connect(passwordBox, &QLineEdit::returnPressed, this, &Tflogin::login);
}

// The years are queried again on every show, so a year added since the dialog was built is
// offered, and the office's current year is preselected.
void Tflogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(this, [this] {
        years.requery(m_db);
        // The year the office set as current is offered, so broadcasts reach this year's classes.
        yearBox->setKey(db::currentYear(m_db));
    });
    userBox->setFocus();
}

// Checks run in order year, user, password; only a missing year gets a message, while a blank user
// or password just takes the focus. Whitespace counts as blank here, but the untrimmed texts are
// what findLoginUser receives.
void Tflogin::login() {
    if (yearBox->text().trimmed().isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Silahkan Pilih Thn Pelajaran"));
        yearBox->setFocus();
        return;
    }
    if (userBox->text().trimmed().isEmpty()) {
        userBox->setFocus();
        return;
    }
    if (passwordBox->text().trimmed().isEmpty()) {
        passwordBox->setFocus();
        return;
    }
    // yearKey is set only when the user is found, so a failed attempt leaves the year key of any
    // earlier success.
    guarded(this, [this] {
        found = findLoginUser(m_db, userBox->text(), passwordBox->text()).has_value();
        if (found)
            yearKey = yearBox->key().toLongLong();
    });
    if (found) {
        accept();
        return;
    }
    Dialogs::instance().information(this,
                                    QStringLiteral("User dan Password Salah\nCoba Periksa Kembali Inputan Anda."));
    // The wrong password is selected, so typing replaces it.
    passwordBox->setFocus();
    passwordBox->selectAll();
}

Tfinfo::Tfinfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("finfo"));
    setWindowTitle(QStringLiteral("Info"));
    auto* text = new QLabel(QStringLiteral("<h2>Lorvani</h2><p>SMS Gateway Pondok Pesantren</p>"
                                           "<p>Mengirim pemberitahuan pembayaran dari Kalvoro ke wali santri "
                                           "melalui modem GSM.</p>"),
                            this);
    text->setObjectName(QStringLiteral("picture"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* rows = new FormRows(this);
    rows->addWide(text);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    frame(this, QStringLiteral("Info"), QStringLiteral("Info Software"), rows, buttons);
    resize(420, 300);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Natural order compares runs of digits as numbers, so /dev/ttyUSB9 sorts before /dev/ttyUSB10;
// with no ports the list is empty.
QStringList serialPorts() {
    QStringList ports;
    // A tty backed by a device is a real port; the virtual consoles have none.
    const QDir sys(QStringLiteral("/sys/class/tty"));
    for (const QString& name : sys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
        if (QFileInfo::exists(sys.filePath(name + QStringLiteral("/device"))))
            ports << QStringLiteral("/dev/") + name;
    QCollator natural;
    natural.setNumericMode(true);
    std::sort(ports.begin(), ports.end(),
              [&](const QString& a, const QString& b) { return natural.compare(a, b) < 0; });
    return ports;
}

namespace {

// Both editors work on the one row of public.tsethardware with kode 1; the heading repeats the
// caption.
editor::Config hardwareConfig(const QString& objectName, const QString& caption, const QString& line) {
    editor::Config c;
    c.objectName = objectName;
    c.caption = caption;
    c.heading = caption;
    c.line = line;
    c.table = QStringLiteral("public.tsethardware");
    c.listSql = QStringLiteral("select * from public.tsethardware where kode=1");
    // Shown, without an action: there is one settings row.
    c.tambah = editor::ButtonUse::ShownOnly;
    c.hapus = editor::ButtonUse::ShownOnly;
    c.size = QSize(520, 340);
    return c;
}

editor::Config modemConfig() {
    editor::Config c = hardwareConfig(QStringLiteral("fsetmodem"), QStringLiteral("Setting Com Modem"),
                                      QStringLiteral("Digunakan Untuk Menseting Com Modem"));
    c.columns = {GridColumn::text(QStringLiteral("Com Modem"), QStringLiteral("commodem"), 240)};
    c.fields = {editor::Field::text(QStringLiteral("Com Modem :"), QStringLiteral("commodem"),
                                    QStringLiteral("Pilih Dahulu Com Modem"))};
    return c;
}

editor::Config serverConfig() {
    editor::Config c = hardwareConfig(QStringLiteral("fsetserversms"), QStringLiteral("Setting Port Server SMS"),
                                      QStringLiteral("Digunakan Untuk Menseting Port Setting SMS"));
    c.columns = {GridColumn::text(QStringLiteral("Port Server SMS"), QStringLiteral("portserversms"), 140)};
    // Limited to 1–65535, the same range startRelay accepts for the listening port.
    c.fields = {editor::Field::number(QStringLiteral("Port Server SMS:"), QStringLiteral("portserversms"), 1, 65535,
                                      QStringLiteral("Isikan Dahulu Port Server SMS"))};
    return c;
}

} // namespace

// The port list is read once, when the window is built. The cast relies on the text field for
// commodem being a QLineEdit.
Tfsetmodem::Tfsetmodem(db::Database& database, QWidget* parent)
    : MasterEditor(database, modemConfig(), parent), ports(serialPorts()) {
    // The box offers the ports present; another name may still be typed (a /dev/serial/by-id link).
    auto* portBox = static_cast<QLineEdit*>(input(QStringLiteral("commodem")));
    auto* completer = new QCompleter(ports, portBox);
    // The popup shows every port found, whatever has been typed.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    portBox->setCompleter(completer);
    // The first port found is shown as a hint, or /dev/ttyUSB0 when there is none.
    portBox->setPlaceholderText(ports.value(0, QStringLiteral("/dev/ttyUSB0")));
}

Tfsetserversms::Tfsetserversms(db::Database& database, QWidget* parent)
    : MasterEditor(database, serverConfig(), parent) {}

} // namespace lorvani
