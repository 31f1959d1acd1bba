// The lookups every GUI method uses, the subtree teardown that keeps the
// registry consistent, and the resizing modes of views and controls.
#include "gui/qt/gui.h"
#include "gui/graphics/view.h"
#include "gui/graphics/window.h"

#include <QVariant>
#include <QWidget>

// Finds views and controls by name, takes widget trees apart and moves child widgets when their
// parent changes size. Names resolve through the registry, and controls are searched for below the
// registered views. Teardown runs these hooks on a widget and unregisters it before it is deleted.
// For resizing, set_follow records a starting state from which follow_children computes each new
// position.
std::vector<void (*)(QWidget *)> removal_hooks;

// Null also when the top-level widget is not a ZuvWindow.
ZuvWindow *window_of(QWidget *w) { return w ? dynamic_cast<ZuvWindow *>(w->window()) : nullptr; }

ZuvView *registered_view(const char *id) { return dynamic_cast<ZuvView *>(gui->registry.GetView(id)); }

// A view that is registered but stands in no ZuvWindow fails too, with an error of its own.
ZuvView *view_lookup(gui_call &c, const char *id) {
    ZuvView *v = registered_view(id);
    if (!v) {
        gui_type_error(c, id, "VIEW");
        return nullptr;
    }
    if (!window_of(v)) {
        gui_error(c, "Unable to lock window");
        return nullptr;
    }
    return v;
}

static QWidget *find_view(QWidget *root, const QString &name) {
    if (root->objectName() == name) return root;
    for (QObject *o : root->children()) {
        if (!o->isWidgetType()) continue;
        if (QWidget *w = find_view(static_cast<QWidget *>(o), name)) return w;
    }
    return nullptr;
}

QWidget *find_view(QWidget *root, const char *name) {
    return root && name ? find_view(root, QString::fromUtf8(name)) : nullptr;
}

QWidget *control_search(const char *id, bool (*test)(QWidget *, void *), void *data) {
    QString name = QString::fromUtf8(id ? id : "");
    for (int i = 0; i < gui->registry.CountItems(); i++) {
        auto *v = dynamic_cast<ZuvView *>(gui->registry.ItemAt(i));
        if (!v || !window_of(v)) continue;
        // This is the first match in the view; if the test refuses it, the search moves on to the
        // next registered view.
        QWidget *w = find_view(v, name);
        if (w && test(w, data)) return w;
    }
    return nullptr;
}

void unregister_widget(QWidget *w) { gui->registry.DelViewsOf(w); }

// Everything below w leaves the registry and the other lists before it is
// deleted.
static void forget_subtree(QWidget *w) {
    for (QObject *o : w->children())
        if (o->isWidgetType()) forget_subtree(static_cast<QWidget *>(o));
    for (auto hook : removal_hooks) hook(w);
    if (auto *v = dynamic_cast<ZuvView *>(w)) v->flush();
    unregister_widget(w);
    // fGETMOUSEIN follows this pointer, so it must not outlive the widget.
    if (gui->last_moved == w) gui->last_moved = nullptr;
}

void remove_children(QWidget *p) {
    // A copy, because setParent takes entries out of p's own child list during the loop.
    const QObjectList kids = p->children();
    for (QObject *o : kids) {
        if (!o->isWidgetType()) continue;
        auto *c = static_cast<QWidget *>(o);
        forget_subtree(c);
        c->hide();
        c->setParent(nullptr);
        delete c;
    }
}

int new_view_mode(ZuvWindow *w) { return !w || w->layout == -1 ? 0x3434 : w->layout; }

void set_follow(QWidget *w, int mode) {
    w->setProperty("zuvFollow", mode);
    w->setProperty("zuvFrame", w->geometry());
    w->setProperty("zuvParentSize", w->parentWidget() ? w->parentWidget()->size() : QSize());
}

// One edge moves by the whole change, half of it, or not at all.
static int edge_shift(int rule, int change) {
    if (rule == 3 || rule == 4) return change;
    // Integer division drops the fraction: a change of 5 moves the edge by 2.
    if (rule == 5) return change / 2;
    return 0;
}

void follow_children(QWidget *p) {
    for (QObject *o : p->children()) {
        if (!o->isWidgetType()) continue;
        auto *w = static_cast<QWidget *>(o);
        QVariant mode = w->property("zuvFollow");
        if (!mode.isValid()) continue;
        int m = mode.toInt();
        QRect f = w->property("zuvFrame").toRect();
        QSize was = w->property("zuvParentSize").toSize();
        // Measured from the recorded size, so rounding does not add up over many resizes. With
        // mode 0x1234 and a parent grown from 200 by 100 to 260 by 140, right moves by 60 and
        // bottom by 40.
        int dw = p->width() - was.width(), dh = p->height() - was.height();
        int left = f.left() + edge_shift((m >> 8) & 0xf, dw);
        int right = f.right() + edge_shift(m & 0xf, dw);
        int top = f.top() + edge_shift((m >> 12) & 0xf, dh);
        int bottom = f.bottom() + edge_shift((m >> 4) & 0xf, dh);
        // In a QRect, right equal to left - 1 means width 0, so a shrinking parent cannot make a
        // size negative.
        w->setGeometry(
            QRect(QPoint(left, top), QPoint(std::max(right, left - 1), std::max(bottom, top - 1))));
    }
}
