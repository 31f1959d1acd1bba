// The mouse state that views and canvases keep for MOUSE MESSAGE$ and
// ISMOUSEIN: where the mouse last was over the widget and which buttons
// were held or pressed.
#pragma once

#include <QWidget>
#include <string>

struct mouse_state {
    int outside = 1;
    int x = 0, y = 0;
    int primary = 0, tertiary = 0, secondary = 0;
    // Buttons pressed since MOUSE MESSAGE$ last read this widget, so that a
    // click shorter than one poll is still seen once.
    Qt::MouseButtons pressed;

    void store(const QPointF &pos, Qt::MouseButtons buttons);
    // MOUSE MESSAGE$'s text; the presses are reported once.
    std::string take_message();
};

// A widget that follows the mouse over it into `mouse`.
class ZuvMouseWidget : public QWidget {
public:
    explicit ZuvMouseWidget(QWidget *parent);
    mouse_state mouse;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    // Entering and leaving decide `outside` (a move while a button is held
    // may also be outside: the widget then has grabbed the mouse).
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
};
