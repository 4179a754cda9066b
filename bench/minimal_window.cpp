// The smallest Qt Widgets program with a window and a menu bar: what the
// editor's start-up time and memory are measured against (startup.sh).
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open"));
    file->addAction(QStringLiteral("&Save"));
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("&Exit"));
    QObject::connect(exit, &QAction::triggered, &app, &QApplication::quit);
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));

    auto *client = new QWidget(&window);
    client->setFixedSize(141, 110);
    window.setCentralWidget(client);
    window.show();
    return app.exec();
}
