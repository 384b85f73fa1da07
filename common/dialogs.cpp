/*
 * Provides the default message-box and file-dialog services, plus the helpers that windows call
 * around them. Dialogs::instance and FileChooser::instance return the installed replacement when
 * one is set, and otherwise a function-static default object. install only stores the pointer, so
 * the caller keeps that object alive and passes nullptr to go back to the default. Each BoxDialogs
 * message is built by messageBox for its kind and then run modally. openModal either runs a
 * dialog's own event loop or hands the shown dialog to the installed handler, and guarded turns
 * exceptions thrown by an action into one of these boxes.
 */
#include "common/dialogs.h"
#include "common/screenplace.h"
#include "common/taborder.h"
#include "database/dberror.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStringList>
#include <exception>
#include <memory>

namespace {

// The default service: every message kind is one modal box from messageBox, and choose is a
// read-only item picker.
class BoxDialogs : public Dialogs {
public:
    void warning(QWidget* parent, const QString& text) override { run(Dialogs::Kind::Warning, parent, text); }
    void information(QWidget* parent, const QString& text) override { run(Dialogs::Kind::Information, parent, text); }
    bool confirm(QWidget* parent, const QString& text) override {
        // exec returns the clicked standard button, so only Yes counts; Escape, closing the box or
        // the default No give false.
        return run(Dialogs::Kind::Confirm, parent, text) == QMessageBox::Yes;
    }
    void error(QWidget* parent, const QString& text) override { run(Dialogs::Kind::Error, parent, text); }
    void plain(QWidget* parent, const QString& text) override { run(Dialogs::Kind::Plain, parent, text); }

    int choose(QWidget* parent, const QString& text, const QStringList& items) override {
        bool ok = false;
        // The picker starts on the first item and cannot be typed into, so a confirmed answer is
        // always one of items.
        const QString item = QInputDialog::getItem(parent, appName(), text, items, 0, false, &ok);
        // indexOf gives the first match, so with duplicate texts the earlier index is returned; a
        // cancel gives -1.
        return ok ? int(items.indexOf(item)) : -1;
    }

private:
    static int run(Dialogs::Kind kind, QWidget* parent, const QString& text) {
        // The box is owned here and destroyed when run returns, after exec has given the button.
        const std::unique_ptr<QMessageBox> box = Dialogs::messageBox(kind, parent, text);
        return box->exec();
    }
};

} // namespace

QString Dialogs::appName() {
    return QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Kalvoro")
                                                         : QCoreApplication::applicationName();
}

std::unique_ptr<QMessageBox> Dialogs::messageBox(Kind kind, QWidget* parent, const QString& text) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Plain keeps the program name as title and no icon; the other kinds replace both below.
    QString title = appName();
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (kind) {
    case Kind::Warning:
        icon = QMessageBox::Warning;
        title = QStringLiteral("Peringatan");
        break;
    case Kind::Information:
        icon = QMessageBox::Information;
        title = QStringLiteral("Informasi");
        break;
    case Kind::Confirm:
        icon = QMessageBox::Question;
        title = QStringLiteral("Konfirmasi");
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        title = QStringLiteral("Kesalahan");
        break;
    case Kind::Plain:
        break;
    }
    auto box = std::make_unique<QMessageBox>(icon, title, text, buttons, parent);
    // No is the default, so Enter alone does not confirm.
    if (kind == Kind::Confirm)
        box->setDefaultButton(QMessageBox::No);
    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
        yes->setText(QStringLiteral("Ya"));
    if (QAbstractButton* no = box->button(QMessageBox::No))
        no->setText(QStringLiteral("Tidak"));
    // A short message makes a narrow box, and the window manager cuts its title ("Inf… ion"): the box is
    // made wide enough for the title beside the title bar's icon and buttons.
    const int titleRoom = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) +
                          QFontMetrics(box->font()).horizontalAdvance(title) + 160;
    // The spacer goes into a new bottom row across all columns, so it widens the box without
    // moving the text or the buttons; a box whose layout is not a grid keeps its natural width.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleRoom, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    return box;
}

int Dialogs::choose(QWidget*, const QString&, const QStringList&) {
    // The base version answers as if the user had cancelled, for services that cannot ask.
    return -1;
}

namespace {

// The default file service: the system open and save dialogs, with no start directory and with the
// filter converted by qtFilter.
class SystemFileChooser : public FileChooser {
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, QString(), qtFilter(filter));
    }
    QString saveFile(QWidget* parent, const QString& caption, const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, QString(), qtFilter(filter));
    }
};

Dialogs* g_dialogs = nullptr;
FileChooser* g_chooser = nullptr;
std::function<void(QDialog&)> g_modalHandler;

} // namespace

Dialogs& Dialogs::instance() {
    // The default exists once per process and is used whenever nothing is installed.
    static BoxDialogs boxes;
    return g_dialogs ? *g_dialogs : boxes;
}

void Dialogs::install(Dialogs* dialogs) {
    g_dialogs = dialogs;
}

FileChooser& FileChooser::instance() {
    static SystemFileChooser system;
    return g_chooser ? *g_chooser : system;
}

void FileChooser::install(FileChooser* chooser) {
    g_chooser = chooser;
}

QString FileChooser::qtFilter(const QString& filter) {
    // Names and patterns alternate, so names sit at even indices: "A (*.a)|*.a|B (*.b)|*.b" splits
    // into four parts and keeps parts 0 and 2. An empty filter gives one empty part, and so an
    // empty result.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2)
        names << parts.at(i);
    return names.join(QStringLiteral(";;"));
}

int openModal(QDialog& dialog) {
    // Placement and tab order are set up before either path, so scripted tests see the same layout
    // as users.
    placeOnScreen(dialog);
    installTabOrderByPosition();
    if (!g_modalHandler)
        return dialog.exec();
    // Rejected is preset so that a handler which closes or leaves the dialog without accepting
    // yields Rejected. show does not block, so the handler runs while the dialog is visible and
    // then it is hidden.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    g_modalHandler(dialog);
    const int result = dialog.result();
    dialog.hide();
    return result;
}

void setModalHandler(std::function<void(QDialog&)> handler) {
    g_modalHandler = std::move(handler);
}

bool guarded(QWidget* parent, const std::function<void()>& action) {
    return guarded(parent, action, {});
}

bool guarded(QWidget* parent, const std::function<void()>& action, const std::function<void()>& whenLost) {
    try {
        action();
        return true;
    } catch (const db::Error& e) {
        // Without a whenLost handler, a lost connection falls through to the next test and is
        // shown as a warning.
        if (e.kind() == db::ErrorKind::ConnectionLost && whenLost)
            whenLost();
        else if (e.kind() != db::ErrorKind::Other)
            Dialogs::instance().warning(parent, e.message());
        else
            Dialogs::instance().error(parent, e.message());
    } catch (const std::exception& e) {
        // The exception text is read in the local 8-bit encoding.
        Dialogs::instance().error(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
