/*
 * Builds the backup dialog and runs the backup and restore tools in the GUI thread. Both actions
 * first check that the logged-in user holds an enabled AdvToolBar81 menu row. They then pick a
 * file and hand a tool to run(), which disables the buttons, feeds progress to the bar and label,
 * and lets cancel requests through between steps. Cancel requests come from Batal, or from
 * reject() while busy, and m_busy and m_cancelRequested hold that state. Restore first checks that
 * the login may create databases; if it may not, it only shows the message of the three-argument
 * restore call.
 */
#include "admin/backup/tfbackupdatabase.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/inputboxes.h"
#include "database/backup.h"
#include "database/queries.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// This filter serves both file dialogs; backup() appends the extension when the chosen name lacks
// it.
const QString kBackupFilter = QStringLiteral("Backup Database (*.backup)");
}

Tfbackupdatabase::Tfbackupdatabase(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), databaseBox(readOnlyBox(QStringLiteral("eddatabase"), this)),
      newDatabaseBox(new QLineEdit(this)), progress(new QProgressBar(this)), stepLabel(new QLabel(this)),
      m_modul(modul), m_session(session) {
    setObjectName(QStringLiteral("fbackupdatabase"));
    setWindowTitle(QStringLiteral("Backup Database"));
    newDatabaseBox->setObjectName(QStringLiteral("eddatabasebaru"));
    // The new database name is capped at 63 characters; PostgreSQL limits identifiers to 63 bytes
    // by default.
    newDatabaseBox->setMaxLength(63);
    progress->setObjectName(QStringLiteral("pbproses"));
    // The bar works in percent, the unit the tools report through showProgress.
    progress->setRange(0, 100);
    progress->setValue(0);
    stepLabel->setObjectName(QStringLiteral("lbproses"));

    auto* rows = new FormRows(this);
    rows->add(QStringLiteral("Database :"), databaseBox);
    rows->add(QStringLiteral("Database Baru (Restore) :"), newDatabaseBox);
    rows->add(QStringLiteral("Proses :"), progress);
    rows->add(QStringLiteral(""), stepLabel);
    auto* buttons = new ButtonPanel(this);
    buttons->addStretch();
    backupButton = buttons->addButton(QStringLiteral("btnbackup"), QStringLiteral("Backup"));
    restoreButton = buttons->addButton(QStringLiteral("btnrestore"), QStringLiteral("Restore"));
    cancelButton = buttons->addButton(QStringLiteral("btnbatal"), QStringLiteral("Batal"));
    // Cancel is enabled only while a tool runs; setBusy switches it.
    cancelButton->setEnabled(false);
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Backup Database"),
                                       QStringLiteral("Digunakan Untuk Backup Dan Restore Database"), this));
    layout->addWidget(rows);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(560, 300);

    connect(backupButton, &QPushButton::clicked, this, &Tfbackupdatabase::backup);
    connect(restoreButton, &QPushButton::clicked, this, &Tfbackupdatabase::restore);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel only sets the flag; the running tool sees it the next time it calls
    // options.cancelled.
    connect(cancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
}

// While busy, Esc or closing becomes a cancel request and the dialog stays open until the tool
// returns; otherwise it closes normally.
void Tfbackupdatabase::reject() {
    if (m_busy) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

// The name is read from current_database() on each show, and backup and restore read it back from
// this box.
void Tfbackupdatabase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded(this, [this] {
        databaseBox->setText(
            db::queryValue(m_modul.Connection, QStringLiteral("select current_database()")).toString());
    });
}

// Administrators are the users allowed to manage the user rights.
bool Tfbackupdatabase::allowed() {
    // admin stays false if the query throws; guarded then returns false and no rights warning is
    // added.
    bool admin = false;
    const bool ok = guarded(this, [this, &admin] {
        // A session that is not logged in yields false without a query. Otherwise the user counts
        // as an administrator when tmenu holds at least one enabled AdvToolBar81 row for them.
        admin = m_session.loggedIn && db::queryValue(m_modul.Connection,
                                                     QStringLiteral("select count(*) from tmenu where kodeuser=:k and "
                                                                    "namamenu='AdvToolBar81' and isstatus"),
                                                     {{QStringLiteral("k"), m_session.kodeuserlogin}})
                                              .toInt() > 0;
    });
    if (ok && !admin)
        Dialogs::instance().warning(this, QStringLiteral("Backup Dan Restore Hanya Untuk Administrator"));
    return ok && admin;
}

// Each call clears any pending cancel. A request left over from an earlier run cannot stop the
// next one, and a click arriving after a run ends is dropped.
void Tfbackupdatabase::setBusy(bool busy) {
    m_busy = busy;
    m_cancelRequested = false;
    cancelButton->setEnabled(busy);
    backupButton->setEnabled(!busy);
    restoreButton->setEnabled(!busy);
    closeButton->setEnabled(!busy);
    // The bar resets only at the start; at the end, run() decides whether it keeps its last value.
    if (busy)
        progress->setValue(0);
}

void Tfbackupdatabase::showProgress(int percent, const QString& step) {
    progress->setValue(percent);
    // Step text is cut to its first 80 characters.
    stepLabel->setText(step.left(80));
    // The tools run in this thread: keep the window painted while they work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Runs the tool with the buttons off and the progress shown, "Batal" ready, then tells the result.
void Tfbackupdatabase::run(
    const std::function<db::BackupResult(const db::BackupProgress&, const db::BackupOptions&)>& tool) {
    setBusy(true);
    db::BackupOptions options;
    // The tools run in this thread: the window answers "Batal" (and Esc) between their steps.
    options.cancelled = [this] {
        // Unlike showProgress, this lets user input through, so the Batal click and Esc are
        // delivered here while the other buttons are disabled.
        QCoreApplication::processEvents();
        return m_cancelRequested;
    };
    // The tool runs in this thread; the call returns only when the tool finishes, fails or is
    // cancelled.
    const db::BackupResult result =
        tool([this](int percent, const QString& step) { showProgress(percent, step); }, options);
    // The buttons come back and the step text clears before the result message is shown.
    setBusy(false);
    stepLabel->clear();
    // A cancelled run empties the bar, while a finished or failed one keeps its last percent.
    if (result.cancelled)
        progress->setValue(0);
    if (result.ok)
        Dialogs::instance().information(this, result.message);
    else
        Dialogs::instance().warning(this, result.message);
}

// Backs up the database named in the box; a file chosen as "sekolah" becomes "sekolah.backup", and
// a name already ending in .backup is kept as it is.
void Tfbackupdatabase::backup() {
    if (!allowed())
        return;
    const QString name = databaseBox->text();
    QString file = FileChooser::instance().saveFile(this, QStringLiteral("Simpan Backup"), kBackupFilter);
    if (file.isEmpty())
        return;
    if (!file.endsWith(QStringLiteral(".backup")))
        file += QStringLiteral(".backup");
    // The server settings are copied from the module with only the database replaced, so the
    // module's own settings stay untouched.
    db::ConnectionSettings settings = m_modul.server;
    settings.database = name;
    // The lambda captures settings and file by reference; run() calls it before backup() returns.
    run([&](const db::BackupProgress& progress, const db::BackupOptions& options) {
        return db::backupDatabase(settings, file, progress, options);
    });
}

// Restore asks for a new name, then a backup file, then the login's create rights, in that order;
// cancelling the file dialog ends it without a message.
void Tfbackupdatabase::restore() {
    if (!allowed())
        return;
    // Surrounding blanks are dropped, so a name made only of blanks counts as empty.
    const QString newName = newDatabaseBox->text().trimmed();
    if (newName.isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Isi Nama Database Baru"));
        newDatabaseBox->setFocus();
        return;
    }
    const QString file = FileChooser::instance().openFile(this, QStringLiteral("Pilih Backup"), kBackupFilter);
    if (file.isEmpty())
        return;
    db::ConnectionSettings settings = m_modul.server;
    // The settings name the database in use; the target database travels separately as newName.
    settings.database = databaseBox->text();
    bool mayCreate = false;
    // If the role query fails, guarded returns false and the restore ends there.
    if (!guarded(this, [&] {
            mayCreate =
                db::queryValue(m_modul.Connection, QStringLiteral("select rolcreatedb or rolsuper from pg_roles "
                                                                  "where rolname = current_user"))
                    .toBool();
        }))
        return;
    // The programs' own login may not create databases: say who can, and the line to run, before asking.
    if (!mayCreate) {
        Dialogs::instance().warning(this, db::restoreDatabase(settings, file, newName).message);
        return;
    }
    // Only a login that may create databases reaches this confirmation, which names the target,
    // for example "sekolah2".
    if (!Dialogs::instance().confirm(this, QStringLiteral("Restore backup ke database baru %1?").arg(newName)))
        return;
    run([&](const db::BackupProgress& progress, const db::BackupOptions& options) {
        return db::restoreDatabase(settings, file, newName, progress, options);
    });
}
