#include "frmeditor.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane 4 Editor"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));

    frmEditor window;
    window.show();
    return app.exec();
}
