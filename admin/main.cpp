#include "admin/core/tfmain.h"
#include "admin/core/tfmodul.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvoro"));

    Tfmodul fmodul;
    Tfmain fmain(fmodul, QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    fmain.show();
    fmain.Reconnect();
    return app.exec();
}
