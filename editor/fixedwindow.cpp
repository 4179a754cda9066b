#include "fixedwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kestrane::editor {

namespace {

constexpr Qt::WindowStates kRefusedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Undoes a maximized or full-screen state as soon as the window hears of it.
//
// On X11 asking for the normal state again is enough. On Wayland the
// compositor has already been told that the window took the state, and a
// compositor may close the connection (and so end the program) when the
// window's next frame does not fill the maximized size, which a fixed-size
// window cannot do. So no frame is drawn in that state: the window stops
// drawing at once, and is then taken down and shown again, which starts it
// afresh at its own size with everything it holds.
class StateGuard : public QObject {
public:
    explicit StateGuard(QWidget *window)
        : QObject(window), m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowStateChange &&
            (m_window->windowState() & kRefusedStates) && !m_restoring)
            refuse();
        return QObject::eventFilter(watched, event);
    }

private:
    void refuse()
    {
        m_restoring = true;
        const bool remap = onWayland();
        if (remap)
            m_window->setUpdatesEnabled(false);
        // Not from inside the state change: the window system is still
        // delivering it.
        QTimer::singleShot(0, this, [this, remap] {
            const Qt::WindowStates normal = m_window->windowState() & ~kRefusedStates;
            if (remap && m_window->isVisible()) {
                QPointer<QWidget> focus = m_window->focusWidget();
                m_window->hide();
                m_window->setWindowState(normal);
                m_window->show();
                m_window->setUpdatesEnabled(true);
                m_window->activateWindow();
                if (focus)
                    focus->setFocus();
            } else {
                m_window->setWindowState(normal);
                m_window->setUpdatesEnabled(true);
            }
            m_restoring = false;
        });
    }

    QWidget *m_window;
    bool m_restoring = false;
};

}  // namespace

void keepFixedSize(QWidget *window)
{
    // No maximize button, and the desktop is told that the window has one
    // size (the layout already makes its minimum and maximum the same).
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->installEventFilter(new StateGuard(window));

    // Where Qt draws the title bar itself (Wayland compositors that leave it
    // to the program), the icon takes room that the caption needs in so
    // narrow a window. On Wayland the desktop takes the program's icon from
    // its desktop entry, so the window's own icon shows nowhere else.
    if (onWayland())
        window->setWindowIcon(QIcon());
}

}  // namespace kestrane::editor
