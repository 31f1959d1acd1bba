// The OPTION statements: label, colour, enabling, focus, visibility, size
// and position of any named control or view.
#include "gui/widgets/controls.h"

#include "gui/graphics/view.h"
#include "gui/widgets/lists.h"

#include <QComboBox>
#include <QPalette>

namespace {

bool any_widget(QWidget *) { return true; }

// The first widget of that name below a registered view, any class.
QWidget *named_widget(const char *id) {
    return control_search(
        id, [](QWidget *w, void *) { return any_widget(w); }, nullptr);
}

// Drop boxes can be enabled like controls.
bool is_dropbox(QWidget *w) {
    return dynamic_cast<QComboBox *>(w) != nullptr || dynamic_cast<ZuvDropBox *>(w) != nullptr;
}

} // namespace

// OPTION SET id$, "label", text$
ZUV_METHOD(OPTION1) {
    if (!ifind(arg_s(c, 1), "label")) return gui_error(c, "Unknown option");
    QWidget *w = control_lookup(c, arg_s(c, 0), "CONTROL",
                                [](QWidget *x) { return dynamic_cast<ZuvControl *>(x) != nullptr; });
    if (!w) return;
    dynamic_cast<ZuvControl *>(w)->set_label(arg_q(c, 2));
    w->update();
}

// OPTION COLOUR id$, option$, r, g, b: the view colour, seen at the next redraw.
ZUV_METHOD(OPTION2) {
    QWidget *w = named_widget(arg_s(c, 0));
    if (!w) return gui_type_error(c, arg_s(c, 0), "VIEW");
    QColor colour(arg_i(c, 0) & 255, arg_i(c, 1) & 255, arg_i(c, 2) & 255);
    if (auto *v = dynamic_cast<ZuvView *>(w)) {
        v->view_color = colour;
        v->drop_cache();
        return;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// OPTION SET id$, "auto-resize"
ZUV_METHOD(OPTION4) {
    if (!ifind(arg_s(c, 1), "auto-resize")) return gui_error(c, "Unknown option");
    QWidget *w = named_widget(arg_s(c, 0));
    if (!w) return gui_error(c, "View not found");
    QSize s = w->sizeHint();
    if (s.isValid()) w->resize(s);
    if (w->property("zuvFollow").isValid()) set_follow(w, w->property("zuvFollow").toInt());
}

// OPTION SET id$, option$, flag: enabled, focus and visible, every one named.
ZUV_METHOD(OPTION5) {
    const char *option = arg_s(c, 1);
    bool enabled = ifind(option, "enabled"), focus = ifind(option, "focus"),
         visible = ifind(option, "visible");
    if (!enabled && !focus && !visible) return gui_error(c, "Unknown option");
    QWidget *w = named_widget(arg_s(c, 0));
    if (!w) return gui_error(c, "View not found");
    bool flag = arg_n(c, 0) != 0;
    bool control = dynamic_cast<ZuvControl *>(w) != nullptr;
    if (enabled) {
        if (!control && !is_dropbox(w)) return gui_type_error(c, arg_s(c, 0), "CONTROL or DROPBOX");
        w->setEnabled(flag);
    }
    if (focus) {
        if (flag) w->setFocus(Qt::OtherFocusReason);
        else w->clearFocus();
    }
    // isHidden, not isVisible: a control in a hidden window is not hidden.
    if (visible && control && w->isHidden() == flag) w->setVisible(flag);
}

// OPTION SET id$, option$, x, y: size and position, then a redraw.
ZUV_METHOD(OPTION3) {
    const char *id = arg_s(c, 0), *option = arg_s(c, 1);
    QWidget *w = named_widget(id);
    if (!w) return gui_type_error(c, id, "VIEW");
    QRect d = be_rect(0, 0, arg_n(c, 0), arg_n(c, 1));
    int x = d.right(), y = d.bottom();
    QRect g = w->geometry();
    if (ifind(option, "ResizeTo")) g.setSize(QSize(std::max(x + 1, 0), std::max(y + 1, 0)));
    else if (ifind(option, "ResizeBy"))
        g.setSize(QSize(std::max(g.width() + x, 0), std::max(g.height() + y, 0)));
    else if (ifind(option, "MoveTo")) g.moveTopLeft(QPoint(x, y));
    else if (ifind(option, "MoveBy")) g.translate(x, y);
    else return gui_error(c, "Unknown option");
    w->setGeometry(g);
    // The new frame is the one the window's resizing follows from now on.
    if (w->property("zuvFollow").isValid()) set_follow(w, w->property("zuvFollow").toInt());
    w->update();
}
