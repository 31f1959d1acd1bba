// What every control statement shares: the parent lookup, placement in the
// parent with the window's resizing mode, plain labels and the messages
// controls send to their window.
#include "gui/widgets/controls.h"

#include "gui/graphics/view.h"

QString plain_label(const QString &label) {
    QString s = label;
    s.replace('&', QStringLiteral("&&"));
    return s;
}

ZuvMessage control_message(QWidget *w, const char (&code)[5]) {
    ZuvMessage m;
    m.what = zv_code(code);
    m.source = w->objectName().toStdString();
    return m;
}

void send_message(QWidget *w, const ZuvMessage &m) {
    if (ZuvWindow *win = window_of(w)) win->MessageReceived(m);
}

ZuvView *control_parent(gui_call &c, const char *view_id) { return view_lookup(c, view_id); }

void place_control(QWidget *w) {
    set_follow(w, new_view_mode(window_of(w)));
    w->show();
    w->update();
}

void set_frame_preferred_height(QWidget *w, const QRect &frame) {
    QRect r = frame;
    if (r.height() < w->sizeHint().height()) r.setHeight(w->sizeHint().height());
    w->setGeometry(r);
}
