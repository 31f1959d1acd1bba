// Tab views: tabs above or below a page area; each tab's page is a
// registered view named after the tab view and the tab's number. The user
// choosing a tab is reported as <id>:<n>|; the program's changes are not.
#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/pages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Whatever else changes the tab shown (the program, a page that goes) is
// no choice of the user's: only mouse, wheel and key input count.
int user_input = 0;
struct by_user {
    by_user() { user_input++; }
    ~by_user() { user_input--; }
};

class ZuvTabBar : public QTabBar {
protected:
    void mousePressEvent(QMouseEvent *e) override {
        by_user u;
        QTabBar::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        by_user u;
        QTabBar::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override {
        by_user u;
        QTabBar::keyPressEvent(e);
    }
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent *e) override {
        by_user u;
        QTabBar::wheelEvent(e);
    }
#endif
};

class ZuvTabView : public QTabWidget {
public:
    ZuvTabView(const char *name, QWidget *parent) : QTabWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        setTabBar(new ZuvTabBar);
        connect(this, &QTabWidget::currentChanged, this, [this](int index) {
            if (index < 0 || !user_input) return;
            ZuvMessage m = control_message(this, "ZVtv");
            m.value = index + 1;
            send_message(this, m);
        });
    }
    // Pages are numbered in the order they were added, so that a page
    // keeps its name when tabs before it are removed.
    int pages_made = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override { // Ctrl+Tab and the like
        by_user u;
        QTabWidget::keyPressEvent(e);
    }
};

ZuvTabView *tabview(gui_call &c) {
    return static_cast<ZuvTabView *>(control_lookup(
        c, arg_s(c, 0), "TABVIEW", [](QWidget *w) { return dynamic_cast<ZuvTabView *>(w) != nullptr; }));
}

} // namespace

// TABVIEW x1,y1 TO x2,y2, id$, position$, view$
ZUV_METHOD(TAB) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *t = new ZuvTabView(arg_s(c, 0), parent);
    t->setTabPosition(ifind(arg_s(c, 1), "bottom") ? QTabWidget::South : QTabWidget::North);
    t->setUsesScrollButtons(true);
    place_holder(t, arg_rect(c, 0));
}

// TABVIEW ADD id$, label$: a new tab whose page is the view id$ + number.
ZUV_METHOD(TABADD) {
    ZuvTabView *t = tabview(c);
    if (!t) return;
    if (t->pages_made >= MAX_PAGES) return gui_error(c, "Out of bounds");
    ZuvView *page = new_page(std::string(arg_s(c, 0)) + std::to_string(++t->pages_made));
    t->addTab(page, plain_label(arg_q(c, 1))); // shown when its tab is chosen
    // A hidden page is laid out only when shown: it gets the shown page's
    // size now, so what the program places on it does not move then.
    if (QWidget *shown = t->currentWidget(); shown && shown != page) page->setGeometry(shown->geometry());
}

// TABVIEW SET id$, n: shows tab n; other numbers change nothing.
ZUV_METHOD(TABSET) {
    ZuvTabView *t = tabview(c);
    if (!t) return;
    const int n = arg_i(c, 0);
    if (n >= 1 && n <= t->count()) t->setCurrentIndex(n - 1);
}

// TABVIEW REMOVE id$, n: the tab and its page with everything on it.
ZUV_METHOD(TABDEL) {
    ZuvTabView *t = tabview(c);
    if (!t) return;
    const int n = arg_i(c, 0);
    if (n < 1 || n > t->count()) return;
    auto *page = dynamic_cast<ZuvView *>(t->widget(n - 1));
    t->removeTab(n - 1);
    remove_page(page);
}

// TABVIEW GET id$: the tab shown, 0 when there is none.
ZUV_FUNCTION(fTABVIEWGET) {
    if (ZuvTabView *t = tabview(c)) c.number = t->currentIndex() + 1;
}
