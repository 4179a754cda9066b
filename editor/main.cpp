#include "frmeditor.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane 4 Editor"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KESTRANE_APP_ID));

    frmEditor window;
    window.show();
    return app.exec();
}
