#include "frmeditor.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane 4 Editor"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KESTRANE_APP_ID));

    QCommandLineParser parser;
    parser.setApplicationDescription(QApplication::applicationName());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The save file to open."),
                                 QStringLiteral("[file]"));
    parser.process(app);

    frmEditor window;
    window.show();
    // A save named on the command line, or dropped on a launcher, opens as
    // if chosen through File > Open, once the window is there to show a
    // refusal over.
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty())
        window.loadFile(files.constFirst());
    return app.exec();
}
