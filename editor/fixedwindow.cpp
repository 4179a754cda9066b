#include "fixedwindow.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kestrane::editor {

namespace {

constexpr Qt::WindowStates kRefusedStates = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr char kRestoring[] = "kestraneRestoringState";

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Undoes a maximized or full-screen state of a window that has one size, as
// soon as the window hears of it.
//
// On X11 asking for the normal state again is enough. On Wayland the
// compositor has already been told that the window took the state, and a
// compositor may close the connection (and so end the program) when the
// window's next frame does not fill the maximized size, which a fixed-size
// window cannot do. So no frame is drawn in that state: the window stops
// drawing at once, and is then taken down and shown again, which starts it
// afresh at its own size with everything it holds. A dialog taken down
// ends, so one is dismissed instead, as Escape does.
class StateGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && window->minimumSize() == window->maximumSize() &&
                (window->windowState() & kRefusedStates) && !window->property(kRestoring).toBool())
                refuse(window);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void refuse(QWidget *window)
    {
        window->setProperty(kRestoring, true);
        const bool remap = onWayland();
        if (remap)
            window->setUpdatesEnabled(false);
        // Not from inside the state change: the window system is still
        // delivering it.
        QTimer::singleShot(0, window, [target = QPointer<QWidget>(window), remap] {
            QWidget *window = target.data();
            if (!window)
                return;
            const Qt::WindowStates normal = window->windowState() & ~kRefusedStates;
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && remap) {
                dialog->reject();
                dialog->setWindowState(normal);
            } else if (remap && window->isVisible()) {
                QPointer<QWidget> focus = window->focusWidget();
                window->hide();
                window->setWindowState(normal);
                window->show();
                window->activateWindow();
                if (focus)
                    focus->setFocus();
            } else {
                window->setWindowState(normal);
            }
            window->setUpdatesEnabled(true);
            window->setProperty(kRestoring, false);
        });
    }
};

}  // namespace

void keepFixedSize(QWidget *window)
{
    // No maximize button, and the desktop is told that the window has one
    // size (the layout already makes its minimum and maximum the same).
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);

    // One guard for the whole program, the message boxes included.
    static QPointer<StateGuard> guard;
    if (!guard) {
        guard = new StateGuard(qApp);
        qApp->installEventFilter(guard);
    }

    // Where Qt draws the title bar itself (Wayland compositors that leave it
    // to the program), the icon takes room that the caption needs in so
    // narrow a window. On Wayland the desktop takes the program's icon from
    // its desktop entry, so the window's own icon shows nowhere else.
    if (onWayland())
        window->setWindowIcon(QIcon());
}

}  // namespace kestrane::editor
