/*
 * A window for running an update script against the database. Start() reads the configuration and
 * connects through Tfmodul, and it leaves the first page for the script page only when both
 * succeed. btnopenClick loads a file through decodeScript. btnrunClick splits and checks the
 * script, then hands the statements to a ScriptJob, whose progress and finished signals drive the
 * progress bar and the closing dialog. While a job runs, setRunning disables the other buttons and
 * closeEvent refuses to close the window.
 */
#include "updater/tfmain.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/headingpanel.h"
#include "database/dberror.h"
#include "updater/connectionfile.h"
#include "updater/scriptjob.h"
#include "updater/scriptrunner.h"
#include "updater/scriptsplitter.h"
#include "updater/scripttext.h"
#include "updater/tfmodul.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include <libpq-fe.h>

namespace kestrum {

Tfmain::Tfmain(Tfmodul& modul, const QString& programFolder, QWidget* parent)
    : QWidget(parent), PageControl1(new QStackedWidget(this)), TabSheet1(new QWidget), TabSheet2(new QWidget),
      Label1(new QLabel(QStringLiteral("Database Belum Terkoneksi"), TabSheet1)),
      btnkeluar1(new QPushButton(QStringLiteral("Keluar"), TabSheet1)), Memo1(new QPlainTextEdit(TabSheet2)),
      btnopen(new QPushButton(QStringLiteral("Open"), TabSheet2)),
      btnrun(new QPushButton(QStringLiteral("Run SQL Update"), TabSheet2)),
      btnkeluar(new QPushButton(QStringLiteral("Keluar"), TabSheet2)),
      btnbatal(new QPushButton(QStringLiteral("Batal"), TabSheet2)), ProgressBar1(new QProgressBar(TabSheet2)),
      lblstatus(new QLabel(TabSheet2)), pathaplikasi(programFolder), m_modul(modul) {
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(QStringLiteral("SQL Update-Kalvoro"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    Label1->setObjectName(QStringLiteral("Label1"));
    btnkeluar1->setObjectName(QStringLiteral("btnkeluar1"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    btnopen->setObjectName(QStringLiteral("btnopen"));
    btnrun->setObjectName(QStringLiteral("btnrun"));
    btnkeluar->setObjectName(QStringLiteral("btnkeluar"));
    btnbatal->setObjectName(QStringLiteral("btnbatal"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    lblstatus->setObjectName(QStringLiteral("lblstatus"));

    // Page 1: nothing to do without a database but leave.
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addStretch(1);
    page1->addWidget(Label1);
    page1->addStretch(1);
    auto* page1Buttons = new QHBoxLayout;
    page1Buttons->addStretch(1);
    page1Buttons->addWidget(btnkeluar1);
    page1->addLayout(page1Buttons);

    // Page 2: the loaded script, shown as it is in the file.
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(mono);
    ProgressBar1->setVisible(false);
    lblstatus->setVisible(false);
    // Only while a script runs; Esc stops it as well.
    btnbatal->setVisible(false);
    btnbatal->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->addWidget(Memo1, 1);
    page2->addWidget(lblstatus);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(ProgressBar1, 1);
    progressRow->addWidget(btnbatal);
    page2->addLayout(progressRow);
    auto* page2Buttons = new QHBoxLayout;
    page2Buttons->addWidget(btnopen);
    page2Buttons->addWidget(btnrun);
    page2Buttons->addStretch(1);
    page2Buttons->addWidget(btnkeluar);
    page2->addLayout(page2Buttons);

    PageControl1->addWidget(TabSheet1);
    PageControl1->addWidget(TabSheet2);
    PageControl1->setCurrentWidget(TabSheet1);
    // The run button's icon is looked up under Proses; every other button's icon is looked up by
    // its caption.
    for (QPushButton* b : {btnkeluar1, btnopen, btnrun, btnkeluar, btnbatal})
        b->setIcon(
            ButtonPanel::iconFor(b->text() == QLatin1String("Run SQL Update") ? QStringLiteral("Proses") : b->text()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("SQL Update"),
                                       QStringLiteral("Digunakan Untuk Menjalankan Update Database"), this));
    layout->addWidget(PageControl1);
    resize(760, 520);

    // Dialogs raised by Tfmodul open over this window.
    m_modul.setDialogParent(this);
    connect(btnkeluar1, &QPushButton::clicked, this, &QWidget::close);
    connect(btnkeluar, &QPushButton::clicked, this, &QWidget::close);
    connect(btnopen, &QPushButton::clicked, this, &Tfmain::btnopenClick);
    connect(btnrun, &QPushButton::clicked, this, &Tfmain::btnrunClick);
    connect(btnbatal, &QPushButton::clicked, this, &Tfmain::btnbatalClick);
}

Tfmain::~Tfmain() = default;

bool Tfmain::isRunning() const {
    return m_job && m_job->isRunning();
}

void Tfmain::Start() {
    PageControl1->setCurrentWidget(TabSheet1);
    QString host, port, dbfile, pwd;
    // When the configuration cannot be read or the connection fails, the window stays on the first
    // page, where leaving is the only option.
    if (!m_modul.ReadConfig(pathaplikasi, host, port, dbfile, pwd))
        return;
    if (m_modul.ConnectDB(host, port, dbfile, pwd))
        PageControl1->setCurrentWidget(TabSheet2);
}

void Tfmain::btnopenClick() {
    const QString path = FileChooser::instance().openFile(this, QStringLiteral("Open"),
                                                          QStringLiteral("Pg SQL Update (*.pgkestrum)|*.pgkestrum"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The file's own error text follows the warning heading.
        Dialogs::instance().warning(this, QStringLiteral("Peringatan !\n") + file.errorString());
        return;
    }
    const ScriptText loaded = decodeScript(file.readAll());
    // A refused file replaces what was loaded, so that "Run SQL Update" cannot run the previous script
    // by mistake.
    m_script = loaded.text;
    Memo1->setPlainText(m_script);
    // The refusal is shown after the memo has been emptied, so the user sees the reason next to an
    // empty script.
    if (!loaded.ok())
        Dialogs::instance().warning(this, loaded.refusal);
}

void Tfmain::btnrunClick() {
    // A second click while a job runs does nothing; the button is also disabled during the run.
    if (isRunning())
        return;
    // The untrimmed text is split, so that line numbers in messages match the text area.
    const QList<SqlStatement> statements = splitScript(m_script);
    // A script made only of blanks, comments and bare semicolons also splits into nothing.
    if (statements.isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Update SQl Masih Kosong\nSilahkan Copykan Terlebih Dahulu"));
        return;
    }
    // This check repeats the one in runScript, so a refused script is reported, with its line
    // selected, before any thread starts.
    const ScriptResult refused = checkSupported(statements);
    if (!refused.ok) {
        showLine(refused.line);
        Dialogs::instance().warning(this, refused.describe());
        return;
    }
    // The connection is checked here, on the window's thread, because the job's Canceller is taken
    // from it in the job's constructor.
    PGconn* connection = nativeConnection(m_modul.Connection);
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        Dialogs::instance().warning(this, QStringLiteral("Koneksi ke server Terputus!"));
        return;
    }
    // The lines are kept here so that showProgress can name a statement's line from its index
    // alone.
    m_statementLines.clear();
    for (const SqlStatement& statement : statements)
        m_statementLines << statement.line;
    // Assigning the new job destroys the previous one, whose destructor waits for its thread.
    m_job = std::make_unique<ScriptJob>(connection, statements);
    // The signals are emitted from the job's thread, so the automatic connection queues them and
    // the slots run on the window's thread.
    connect(m_job.get(), &ScriptJob::progress, this, &Tfmain::showProgress);
    connect(m_job.get(), &ScriptJob::finished, this, &Tfmain::scriptFinished);
    // The range is the statement count, while the value set is the running index: with 5
    // statements the bar reaches 4 of 5 until finished hides it.
    ProgressBar1->setRange(0, int(statements.size()));
    ProgressBar1->setValue(0);
    // setRunning comes before start, so the buttons are disabled before the first progress signal
    // can arrive.
    setRunning(true);
    m_job->start();
}

void Tfmain::btnbatalClick() {
    if (!isRunning())
        return;
    // The button is disabled after one click, because the job itself repeats the cancel request.
    m_job->cancel();
    btnbatal->setEnabled(false);
    lblstatus->setText(QStringLiteral("Membatalkan perintah yang sedang berjalan ..."));
}

void Tfmain::showProgress(int index, int total) {
    // Progress arriving after a cancel is ignored, so the cancelling text set by btnbatalClick
    // stays on screen.
    if (!isRunning() || m_job->cancelRequested())
        return;
    // The bar counts statements already done: a value of 3 with total 10 means the fourth
    // statement is running.
    ProgressBar1->setValue(index);
    lblstatus->setText(QStringLiteral("Menjalankan perintah %1 dari %2 (baris %3) ...")
                           .arg(index + 1)
                           .arg(total)
                           .arg(m_statementLines.value(index)));
}

void Tfmain::scriptFinished() {
    // The result is read only now, after the job's thread has ended.
    const ScriptResult result = m_job->result();
    setRunning(false);
    PGconn* connection = nativeConnection(m_modul.Connection);
    const bool connectionLost = !connection || PQstatus(connection) != CONNECTION_OK;
    if (result.ok) {
        Dialogs::instance().information(this, QStringLiteral("Update Sukses"));
        return;
    }
    if (result.line > 0)
        showLine(result.line);
    // A cancel is shown as a warning, and any other failure as an error.
    if (result.cancelled)
        Dialogs::instance().warning(this, result.describe());
    else
        Dialogs::instance().error(this, result.describe());
    if (connectionLost) {
        // Nothing more can run; like at start without a database, the tool can only be closed.
        m_modul.Connection.close();
        PageControl1->setCurrentWidget(TabSheet1);
    }
}

void Tfmain::setRunning(bool running) {
    btnopen->setEnabled(!running);
    btnrun->setEnabled(!running);
    btnkeluar->setEnabled(!running);
    btnbatal->setEnabled(running);
    btnbatal->setVisible(running);
    ProgressBar1->setVisible(running);
    lblstatus->setVisible(running);
    if (running)
        lblstatus->setText(QStringLiteral("Menjalankan script ..."));
    // Override cursors stack, so each call with true needs exactly one call with false;
    // btnrunClick and scriptFinished make one each.
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Tfmain::showLine(int line) {
    const QTextBlock block = Memo1->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    // The whole line is selected, so that it stands out even while the text area has no focus.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

void Tfmain::closeEvent(QCloseEvent* event) {
    // A running script is stopped with "Batal" first, so that the user sees where it stopped.
    if (isRunning())
        event->ignore();
    else
        event->accept();
}

} // namespace kestrum
