#include "common/dialogs.h"
#include "common/screenplace.h"
#include "common/taborder.h"
#include "database/dberror.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <exception>

namespace {

class BoxDialogs : public Dialogs {
public:
    void warning(QWidget* parent, const QString& text) override {
        QMessageBox::warning(parent, QStringLiteral("Warning"), text);
    }
    void information(QWidget* parent, const QString& text) override {
        QMessageBox::information(parent, QStringLiteral("Information"), text);
    }
    bool confirm(QWidget* parent, const QString& text) override {
        return QMessageBox::question(parent, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    void error(QWidget* parent, const QString& text) override {
        QMessageBox::critical(parent, QStringLiteral("Error"), text);
    }
    void plain(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, appName(), text, QMessageBox::Ok, parent);
        box.exec();
    }

    int choose(QWidget* parent, const QString& text, const QStringList& items) override {
        bool ok = false;
        const QString item = QInputDialog::getItem(parent, appName(), text, items, 0, false, &ok);
        return ok ? int(items.indexOf(item)) : -1;
    }

private:
    static QString appName() { return QStringLiteral("Kalvoro"); }
};

} // namespace

int Dialogs::choose(QWidget*, const QString&, const QStringList&) {
    return -1;
}

namespace {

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
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i < parts.size(); i += 2)
        names << parts.at(i);
    return names.join(QStringLiteral(";;"));
}

int openModal(QDialog& dialog) {
    placeOnScreen(dialog);
    installTabOrderByPosition();
    if (!g_modalHandler)
        return dialog.exec();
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
        if (e.kind() == db::ErrorKind::ConnectionLost && whenLost)
            whenLost();
        else if (e.kind() != db::ErrorKind::Other)
            Dialogs::instance().warning(parent, e.message());
        else
            Dialogs::instance().error(parent, e.message());
    } catch (const std::exception& e) {
        Dialogs::instance().error(parent, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
