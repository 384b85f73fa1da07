#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QDialog;
class QWidget;
class Tfmodul;
struct Session;

// What a working window gets when a command creates it.
struct WindowContext {
    Tfmodul& modul;
    Session& session;
    QWidget* parent;
};

// Every ribbon command opens its window through here, by the window's class name. A command whose window
// is not registered is shown but disabled.
class WindowRegistry {
public:
    using Factory = std::function<QDialog*(const WindowContext&)>;

    void add(const QString& windowClass, Factory factory) { m_factories.insert(windowClass, std::move(factory)); }
    bool has(const QString& windowClass) const { return m_factories.contains(windowClass); }
    // A new window, owned by the caller; nullptr for an unknown class.
    QDialog* create(const QString& windowClass, const WindowContext& context) const {
        const auto it = m_factories.constFind(windowClass);
        return it == m_factories.cend() ? nullptr : (*it)(context);
    }

private:
    QHash<QString, Factory> m_factories;
};
