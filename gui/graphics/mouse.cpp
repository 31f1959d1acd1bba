// Mouse state of views and canvases.
#include "gui/graphics/mouse.h"

#include "gui/qt/gui.h"

#include <QGuiApplication>
#include <QMouseEvent>

// Turns Qt's mouse events into a state that can be polled later. Presses, releases, moves and
// entering pass the position and held buttons to store, which cuts off fractions (12.7 becomes
// 12), while take_message builds the text from it.
void mouse_state::store(const QPointF &pos, Qt::MouseButtons buttons) {
    x = int(pos.x());
    y = int(pos.y());
    primary = (buttons & Qt::LeftButton) ? 1 : 0;
    tertiary = (buttons & Qt::MiddleButton) ? 1 : 0;
    secondary = (buttons & Qt::RightButton) ? 1 : 0;
}

std::string mouse_state::take_message() { return stored_mouse(x, y, primary, tertiary, secondary, pressed); }

// Without tracking, Qt sends moves only while a button is held, and the position would go stale.
ZuvMouseWidget::ZuvMouseWidget(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }

void ZuvMouseWidget::mousePressEvent(QMouseEvent *e) {
    mouse.store(e->position(), e->buttons());
    // Release empties the held buttons, so presses also gather here: a left and then a right click
    // leave both bits set.
    mouse.pressed |= e->button();
}

void ZuvMouseWidget::mouseReleaseEvent(QMouseEvent *e) { mouse.store(e->position(), e->buttons()); }

void ZuvMouseWidget::mouseMoveEvent(QMouseEvent *e) {
    mouse.store(e->position(), e->buttons());
    mouse.outside = rect().contains(e->position().toPoint()) ? 0 : 1;
}

void ZuvMouseWidget::enterEvent(QEnterEvent *e) {
    mouse.outside = 0;
    mouse.store(e->position(), QGuiApplication::mouseButtons());
}

void ZuvMouseWidget::leaveEvent(QEvent *) { mouse.outside = 1; }
