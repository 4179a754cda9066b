#include "mainwindow.h"
#include "commandline.h"
#include "kestrane4-version.h"
#include "language.h"
#include "qttranslations.h"
#include "translation.h"
#include "utf8text.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Where there is no desktop to show a window on, Qt aborts with advice to
// reinstall the program; say what is missing instead. A platform chosen
// explicitly (QT_QPA_PLATFORM, -platform) is Qt's to judge.
bool hasDisplay([[maybe_unused]] int argc, [[maybe_unused]] char **argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            return true;
    }
    return false;
#else
    return true;
#endif
}

bool isOption(std::string_view arg)
{
    return arg.size() > 1 && arg.front() == '-';
}

bool asksForHelpOrVersion(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v" ||
            arg == "--version")
            return true;
    }
    return false;
}

// The program's name and version, and its options; help and version are
// printed by process() before anything else happens, in the user's
// language.
void describe(QCommandLineParser &parser)
{
    QCoreApplication::setApplicationName(QStringLiteral("Kestrane 4 Editor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRANE_VERSION));
    parser.setApplicationDescription(QCoreApplication::applicationName());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 kestrane::editor::text(kestrane::ui::translate(kestrane::ui::kCommandLineFile)),
                                 QStringLiteral("[--] [file]"));
}

}  // namespace

int main(int argc, char *argv[])
{
    // Everything after "--" is a file name, whatever it starts with: Qt and
    // the option parser see only what comes before it.
    int qtArgc = argc;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            qtArgc = i;
            files.assign(argv + i + 1, argv + argc);
            break;
        }
    }

    if (!hasDisplay(qtArgc, argv)) {
        // Help and the version need no window.
        if (asksForHelpOrVersion(qtArgc, argv)) {
            QCoreApplication app(qtArgc, argv);
            kestrane::editor::useUsersLanguage();
            QCommandLineParser parser;
            describe(parser);
            parser.process(app);
        }
        kestrane::ui::useUsersLanguage();
        const std::string reason(kestrane::ui::translate(kestrane::ui::kNoDisplay));
        std::fprintf(stderr, "kestrane4-editor: %s\n", reason.c_str());
        return 1;
    }

    QApplication app(qtArgc, argv);
    // Every text from here on, Qt's own among them, in the user's language.
    kestrane::editor::useUsersLanguage();
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KESTRANE_APP_ID));
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    // File names are taken as the bytes the system gave, which need not be
    // text in any encoding. QApplication has removed its own options from
    // argv; the parser has refused any other option, so what remains before
    // "--" that is not an option is a file name.
    std::vector<std::string> named;
    for (int i = 1; i < qtArgc; ++i) {
        if (!isOption(argv[i]))
            named.emplace_back(argv[i]);
    }
    files.insert(files.begin(), named.begin(), named.end());

    kestrane::editor::MainWindow window;
    window.show();
    // A save named on the command line, or dropped on a launcher, opens as
    // if chosen through File > Open, once the window is there to show a
    // refusal over.
    if (!files.empty())
        window.loadFile(kestrane::system::FileName(files.front()));
    return app.exec();
}
