// SHORTCUT: a key combination of a window that queues a text of the
// program's choice as its event.
#include "gui/widgets/menu.h"

#include "gui/qt/gui.h"
#include "gui/graphics/view.h"
#include "gui/graphics/window.h"

#include <QPointer>
#include <QShortcut>

// SHORTCUT view$, shortcut$, name$
ZUV_METHOD(SHORTCUT) {
    QKeySequence key = parse_shortcut(arg_s(c, 1));
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    ZuvWindow *w = window_of(v);
    // Without a key there is nothing to press.
    if (key.isEmpty()) return;
    auto *s = new QShortcut(key, w, nullptr, nullptr, Qt::WindowShortcut);
    std::string name = arg_s(c, 2);
    QPointer<ZuvWindow> win(w);
    QObject::connect(s, &QShortcut::activated, w, [win, name] {
        if (!win) return;
        ZuvMessage m;
        m.what = zv_code("ZVsh");
        m.text = name;
        win->MessageReceived(m);
    });
}
