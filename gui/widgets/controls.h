// Controls: the marker every interactive control carries, the placement
// every creating statement shares, and the control classes that more than
// one file needs.
#pragma once

#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QWidget>

class ZuvView;
class QLabel;
class QLineEdit;

// What every control has: a label the program can change, and its window
// to report to. Static texts, status bars and scroll views are no controls.
class ZuvControl {
public:
    virtual ~ZuvControl() = default;
    virtual void set_label(const QString &label) = 0;
};

// Texts are shown as written: '&' is no mnemonic marker.
QString plain_label(const QString &label);

// Sends a control message to the window the widget is in.
void send_message(QWidget *w, const ZuvMessage &m);
ZuvMessage control_message(QWidget *w, const char (&code)[5]);

// Creating statements: the parent view (type error "VIEW" or "Unable to
// lock window"), then, once the control exists, its resizing mode from the
// window's layout, showing it and a first paint.
ZuvView *control_parent(gui_call &c, const char *view_id);
void place_control(QWidget *w);
// Buttons and text controls are at least as high as they need to be.
void set_frame_preferred_height(QWidget *w, const QRect &frame);
// The point given by numbers i and i+1, rounded as frames are.
inline QPoint arg_point(const gui_call &c, int i) {
    return be_rect(c.num[i], c.num[i + 1], c.num[i], c.num[i + 1]).topLeft();
}

// A picture button: one- or two-state, painted from the images the program
// loaded (enabled/disabled, on/off).
class ZuvPictureButton : public QAbstractButton, public ZuvControl {
public:
    ZuvPictureButton(const QRect &frame, const char *name, bool two_state, QWidget *parent);
    QImage on, off, disabled_on, disabled_off;
    bool two_state;
    void set_label(const QString &label) override { setProperty("zuvLabel", label); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
};
