/*
 * Chooses a screen, estimates the window frame, then either fills the available area (maximised or
 * full screen) or fits the window into it and centres its outer frame, clamping the top-left
 * corner so it never lies above or left of the area.
 */
#include "common/screenplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

void placeOnScreen(QWidget& window) {
    QScreen* screen = nullptr;
    if (QWidget* parent = window.parentWidget())
        screen = parent->window()->screen();
    if (!screen)
        screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window was shown; before that, room for a title bar and borders.
    QMargins frame;
    if (window.windowHandle() && window.isVisible())
        frame = window.windowHandle()->frameMargins();
    else if (!(window.windowFlags() & Qt::FramelessWindowHint))
        frame = QMargins(4, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4, 4, 4);
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Restored later, it keeps the whole area as well.
        window.setGeometry(area.marginsRemoved(frame));
        return;
    }
    // A window never resized by code is first brought to its size hint, so the fit below starts
    // from its natural size.
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize();
    const QSize room = area.marginsRemoved(frame).size();
    // The minimum size wins over the room: a window whose minimum exceeds the area stays larger
    // and the clamps below keep its top-left on screen. E.g. area 1366x728, frame 4/34/4/4, window
    // 800x600: outer 808x638, placed at (279, 45).
    window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    const QSize outer = window.size().grownBy(frame);
    QPoint topLeft(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    topLeft.setX(qMax(topLeft.x(), area.left()));
    topLeft.setY(qMax(topLeft.y(), area.top()));
    window.move(topLeft);
}
