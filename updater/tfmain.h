#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace kestrum {

class ScriptJob;
class Tfmodul;

// The update tool's window: page 1 while there is no database, page 2 to load and run a script.
class Tfmain : public QWidget {
    Q_OBJECT
public:
    Tfmain(Tfmodul& modul, const QString& programFolder, QWidget* parent = nullptr);
    ~Tfmain() override;

    // Reads the connection file and connects; shows page 2 when connected, page 1 otherwise.
    void Start();
    void btnopenClick();
    // Starts the loaded script on a thread of its own; the outcome is shown when it ends.
    void btnrunClick();
    // Stops the running script: the statement running is cancelled on the server.
    void btnbatalClick();
    bool isRunning() const;

    QStackedWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Label1;
    QPushButton* btnkeluar1;
    QPlainTextEdit* Memo1;
    QPushButton* btnopen;
    QPushButton* btnrun;
    QPushButton* btnkeluar;
    QPushButton* btnbatal;
    QProgressBar* ProgressBar1;
    QLabel* lblstatus;
    const QString pathaplikasi;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setRunning(bool running);
    void showLine(int line);
    void showProgress(int index, int total);
    void scriptFinished();

    Tfmodul& m_modul;
    // The loaded file's text exactly as read; the text area only shows it.
    QString m_script;
    std::unique_ptr<ScriptJob> m_job;
    QList<int> m_statementLines;
};

} // namespace kestrum
