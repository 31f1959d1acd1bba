// Toolkit side of the peek values: the screen, the panel that takes space
// from it (the task bar), and font metrics.
#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

namespace {

struct panel {
    int position = 0; // 1 left, 2 top, 3 right, 5 bottom; 0 none
    QRect frame;
};

// The side of the screen that its available area lost is the panel.
panel find_panel() {
    // Position stays 0 when there is no screen or the available area is empty or equals the whole
    // screen; panel_value then gives 0 for each query.
    panel p;
    QScreen *s = QGuiApplication::primaryScreen();
    if (!s) return p;
    QRect all = s->geometry(), free = s->availableGeometry();
    if (free == all || free.isEmpty()) return p;
    // The first side that lost space wins, in the order top, bottom, left, right, so with space
    // lost at both top and left only the top strip is reported.
    if (free.top() > all.top()) {
        p.position = 2;
        p.frame = QRect(all.left(), all.top(), all.width(), free.top() - all.top());
    } else if (free.bottom() < all.bottom()) {
        p.position = 5;
        // QRect's bottom is the last row inside it, hence the + 1 here and none in the height: on
        // a 1920x1080 screen with free.bottom() 1039, the strip starts at row 1040 and is 1079 -
        // 1039 = 40 high.
        p.frame = QRect(all.left(), free.bottom() + 1, all.width(), all.bottom() - free.bottom());
    } else if (free.left() > all.left()) {
        p.position = 1;
        p.frame = QRect(all.left(), all.top(), free.left() - all.left(), all.height());
    } else if (free.right() < all.right()) {
        p.position = 3;
        p.frame = QRect(free.right() + 1, all.top(), all.right() - free.right(), all.height());
    }
    return p;
}

double panel_value(int which) {
    panel p = find_panel();
    // A panel at the left or top edge also has coordinate 0, so only the position tells "no panel"
    // apart from a real one.
    if (!p.position) return 0;
    switch (which) {
    case qDESKBARPOSITION: return p.position;
    case qDESKBAREXPANDED: return 1;
    case qDESKBARWIDTH: return p.frame.width();
    case qDESKBARHEIGHT: return p.frame.height();
    case qDESKBARX: return p.frame.left();
    case qDESKBARY: return p.frame.top();
    default: return 0;
    }
}

} // namespace

ZUV_METHOD(GUI_QUERY_BASE + qDESKBARPOSITION) { c.number = panel_value(qDESKBARPOSITION); }
ZUV_METHOD(GUI_QUERY_BASE + qDESKBAREXPANDED) { c.number = panel_value(qDESKBAREXPANDED); }
ZUV_METHOD(GUI_QUERY_BASE + qDESKBARWIDTH) { c.number = panel_value(qDESKBARWIDTH); }
ZUV_METHOD(GUI_QUERY_BASE + qDESKBARHEIGHT) { c.number = panel_value(qDESKBARHEIGHT); }
ZUV_METHOD(GUI_QUERY_BASE + qDESKBARX) { c.number = panel_value(qDESKBARX); }
ZUV_METHOD(GUI_QUERY_BASE + qDESKBARY) { c.number = panel_value(qDESKBARY); }

ZUV_METHOD(GUI_QUERY_BASE + qDESKTOPWIDTH) {
    QScreen *s = QGuiApplication::primaryScreen();
    // The full screen in pixels, panel included, without the one that be_width takes off: 1920
    // columns give 1920.
    c.number = s ? s->geometry().width() : 0;
}

ZUV_METHOD(GUI_QUERY_BASE + qDESKTOPHEIGHT) {
    QScreen *s = QGuiApplication::primaryScreen();
    c.number = s ? s->geometry().height() : 0;
}

ZUV_METHOD(GUI_QUERY_BASE + qTABHEIGHT) {
    QFontMetricsF m(QApplication::font());
    // The application font's line height plus a fixed 10; the metrics are floating point, so the
    // result can have a fraction.
    c.number = m.ascent() + m.descent() + m.leading() + 10;
}

// The first menu bar named "menubar" in the windows, in creation order.
ZUV_METHOD(GUI_QUERY_BASE + qMENUHEIGHT) {
    // Stays -1 when no window has such a bar, so a caller can tell that from a real height.
    c.number = -1;
    for (ZuvWindow *w : gui->windows) {
        if (auto *bar = w->findChild<QMenuBar *>("menubar")) {
            // One less than the pixel count, as be_height reads heights back: a bar 24 pixels high
            // gives 23.
            c.number = bar->height() - 1;
            return;
        }
    }
}
