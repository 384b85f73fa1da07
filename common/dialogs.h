#pragma once

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QMessageBox;
class QWidget;

// The message boxes and file dialogs of every window go through these services, so that tests can
// replace them with scripted fakes that record what the user would have seen.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void warning(QWidget* parent, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A box without icon, for the few messages that have none.
    virtual void plain(QWidget* parent, const QString& text) = 0;
    // One of items (its index), -1 when the user cancels; where no one can answer, -1.
    virtual int choose(QWidget* parent, const QString& text, const QStringList& items);

    static Dialogs& instance();
    // Replaces the service (tests); nullptr restores the message boxes.
    static void install(Dialogs* dialogs);

    // The message box each kind shows: an Indonesian title and buttons, wide enough that its title is
    // never cut.
    enum class Kind { Warning, Information, Confirm, Error, Plain };
    static std::unique_ptr<QMessageBox> messageBox(Kind kind, QWidget* parent, const QString& text);
    // The program's name (the title of a box without icon).
    static QString appName();
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Filters are written "Name (*.ext)|*.ext", several joined by "|"; empty result when cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& filter) = 0;

    static FileChooser& instance();
    static void install(FileChooser* chooser);
    // "Jpg (*.jpeg)|*.jpeg|Png (*.png)|*.png" -> "Jpg (*.jpeg);;Png (*.png)".
    static QString qtFilter(const QString& filter);
};

// Shows a window modally and returns its result. Tests install a handler instead, which gets the
// shown dialog to drive (type, click) and whose result is returned the same way.
int openModal(QDialog& dialog);
void setModalHandler(std::function<void(QDialog&)> handler);

// Runs one user action; a database error or any other failure is shown in the error box and the
// window stays as it was. A lost connection or a time-out (data held by another workstation) is a
// warning with its plain message instead. Returns false when the action failed.
bool guarded(QWidget* parent, const std::function<void()>& action);
// The same, but a lost connection runs the window's own handling instead of the warning.
bool guarded(QWidget* parent, const std::function<void()>& action, const std::function<void()>& whenLost);
