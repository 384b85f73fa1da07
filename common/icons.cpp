#include "common/icons.h"

#include <QFile>

QIcon bundledIcon(const QString& name) {
    // The resource lives in a static library: without this its registration is dropped by the linker.
    static const bool registered = [] {
        Q_INIT_RESOURCE(kalvoro_icons);
        return true;
    }();
    Q_UNUSED(registered);
    const QString path = QStringLiteral(":/icons/") + name + QStringLiteral(".png");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
