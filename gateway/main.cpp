#include "gateway/gatewaywindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lorvani"));
    GatewayWindow window;
    window.showMaximized();
    return app.exec();
}
