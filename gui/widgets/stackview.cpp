// Stack views: pages id$ + "1" ... id$ + n on top of each other, one shown
// at a time, chosen by the program.
#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/pages.h"

#include <QStackedWidget>

namespace {

class ZuvStackView : public QStackedWidget {
public:
    ZuvStackView(const char *name, QWidget *parent) : QStackedWidget(parent) {
        setObjectName(QString::fromUtf8(name));
    }
};

ZuvStackView *stackview(gui_call &c) {
    return static_cast<ZuvStackView *>(control_lookup(
        c, arg_s(c, 0), "STACKVIEW", [](QWidget *w) { return dynamic_cast<ZuvStackView *>(w) != nullptr; }));
}

} // namespace

// STACKVIEW x1,y1 TO x2,y2, id$, n, view$
ZUV_METHOD(STACKVIEW1) {
    const int n = arg_i(c, 4);
    if (n > MAX_PAGES) return gui_error(c, "Out of bounds");
    ZuvView *parent = control_parent(c, arg_s(c, 1));
    if (!parent) return;
    const std::string id = arg_s(c, 0);
    auto *s = new ZuvStackView(id.c_str(), parent);
    place_holder(s, arg_rect(c, 0));
    for (int i = 1; i <= n; i++) {
        // Pages get the stack's size now, not only once shown, so what the
        // program places on a hidden page does not move then.
        ZuvView *page = new_page(id + std::to_string(i));
        page->setGeometry(s->contentsRect());
        s->addWidget(page);
    }
}

// STACKVIEW SET id$, k: shows page k; other numbers change nothing.
ZUV_METHOD(STACKVIEW2) {
    ZuvStackView *s = stackview(c);
    if (!s) return;
    const int k = arg_i(c, 0);
    if (k >= 1 && k <= s->count()) s->setCurrentIndex(k - 1);
}

// STACKVIEW GET id$: the page shown, 0 when there is none.
ZUV_FUNCTION(fSTACKVIEWGET) {
    if (ZuvStackView *s = stackview(c)) c.number = s->currentIndex() + 1;
}
