#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace kestrum {

class Tfmodul;

// The update tool's window: page 1 while there is no database, page 2 to load and run a script.
class Tfmain : public QWidget {
    Q_OBJECT
public:
    Tfmain(Tfmodul& modul, const QString& programFolder, QWidget* parent = nullptr);

    // Reads the connection file and connects; shows page 2 when connected, page 1 otherwise.
    void Start();
    void btnopenClick();
    void btnrunClick();

    QStackedWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Label1;
    QPushButton* btnkeluar1;
    QPlainTextEdit* Memo1;
    QPushButton* btnopen;
    QPushButton* btnrun;
    QPushButton* btnkeluar;
    QProgressBar* ProgressBar1;
    QLabel* lblstatus;
    const QString pathaplikasi;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setRunning(bool running);
    void showLine(int line);

    Tfmodul& m_modul;
    // The loaded file's text exactly as read; the text area only shows it.
    QString m_script;
    bool m_running = false;
};

} // namespace kestrum
