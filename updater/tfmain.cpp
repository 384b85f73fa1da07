#include "updater/tfmain.h"
#include "common/buttonpanel.h"
#include "common/dialogs.h"
#include "common/headingpanel.h"
#include "database/dberror.h"
#include "database/inifile.h"
#include "updater/connectionfile.h"
#include "updater/scriptrunner.h"
#include "updater/scriptsplitter.h"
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

namespace kestrum {

Tfmain::Tfmain(Tfmodul& modul, const QString& programFolder, QWidget* parent)
    : QWidget(parent), PageControl1(new QStackedWidget(this)), TabSheet1(new QWidget), TabSheet2(new QWidget),
      Label1(new QLabel(QStringLiteral("Database Belum Terkoneksi"), TabSheet1)),
      btnkeluar1(new QPushButton(QStringLiteral("Keluar"), TabSheet1)), Memo1(new QPlainTextEdit(TabSheet2)),
      btnopen(new QPushButton(QStringLiteral("Open"), TabSheet2)),
      btnrun(new QPushButton(QStringLiteral("Run SQL Update"), TabSheet2)),
      btnkeluar(new QPushButton(QStringLiteral("Keluar"), TabSheet2)), ProgressBar1(new QProgressBar(TabSheet2)),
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
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->addWidget(Memo1, 1);
    page2->addWidget(lblstatus);
    page2->addWidget(ProgressBar1);
    auto* page2Buttons = new QHBoxLayout;
    page2Buttons->addWidget(btnopen);
    page2Buttons->addWidget(btnrun);
    page2Buttons->addStretch(1);
    page2Buttons->addWidget(btnkeluar);
    page2->addLayout(page2Buttons);

    PageControl1->addWidget(TabSheet1);
    PageControl1->addWidget(TabSheet2);
    PageControl1->setCurrentWidget(TabSheet1);
    for (QPushButton* b : {btnkeluar1, btnopen, btnrun, btnkeluar})
        b->setIcon(
            ButtonPanel::iconFor(b->text() == QLatin1String("Run SQL Update") ? QStringLiteral("Proses") : b->text()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("SQL Update"),
                                       QStringLiteral("Digunakan Untuk Menjalankan Update Database"), this));
    layout->addWidget(PageControl1);
    resize(760, 520);

    m_modul.setDialogParent(this);
    connect(btnkeluar1, &QPushButton::clicked, this, &QWidget::close);
    connect(btnkeluar, &QPushButton::clicked, this, &QWidget::close);
    connect(btnopen, &QPushButton::clicked, this, &Tfmain::btnopenClick);
    connect(btnrun, &QPushButton::clicked, this, &Tfmain::btnrunClick);
}

void Tfmain::Start() {
    PageControl1->setCurrentWidget(TabSheet1);
    QString host, port, dbfile, pwd;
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
        Dialogs::instance().warning(this, QStringLiteral("Peringatan !\n") + file.errorString());
        return;
    }
    m_script = db::decodeText(file.readAll());
    Memo1->setPlainText(m_script);
}

void Tfmain::btnrunClick() {
    if (m_running)
        return;
    if (m_script.trimmed().isEmpty()) {
        Dialogs::instance().warning(this, QStringLiteral("Update SQl Masih Kosong\nSilahkan Copykan Terlebih Dahulu"));
        return;
    }
    // The untrimmed text is split, so that line numbers in messages match the text area.
    const QList<SqlStatement> statements = splitScript(m_script);

    ScriptResult result;
    setRunning(true);
    ProgressBar1->setRange(0, int(statements.size()));
    const bool finished = guarded(this, [&] {
        result = runScript(m_modul.Connection, statements, [&](int index, int total) {
            ProgressBar1->setValue(index);
            lblstatus->setText(QStringLiteral("Menjalankan perintah %1 dari %2 (baris %3) ...")
                                   .arg(index + 1)
                                   .arg(total)
                                   .arg(statements.at(index).line));
            // Keep the window painted during a long script; its buttons are off meanwhile.
            QCoreApplication::processEvents();
        });
    });
    setRunning(false);
    if (!finished)
        return;
    if (!result.ok) {
        if (result.line > 0)
            showLine(result.line);
        Dialogs::instance().error(this, result.describe());
        return;
    }
    Dialogs::instance().information(this, QStringLiteral("Update Sukses"));
}

void Tfmain::setRunning(bool running) {
    m_running = running;
    btnopen->setEnabled(!running);
    btnrun->setEnabled(!running);
    btnkeluar->setEnabled(!running);
    ProgressBar1->setVisible(running);
    lblstatus->setVisible(running);
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Tfmain::showLine(int line) {
    const QTextBlock block = Memo1->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

void Tfmain::closeEvent(QCloseEvent* event) {
    // A script that is running is finished first; stopping halfway would leave it half applied.
    if (m_running)
        event->ignore();
    else
        event->accept();
}

} // namespace kestrum
