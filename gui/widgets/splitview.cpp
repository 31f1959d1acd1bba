// Split views: two panes, registered as id$ + "1" and id$ + "2", beside or
// above each other with a divider the user can drag. Dragging queues no
// event; SPLITVIEW GET reads where the divider is.
#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/pages.h"

#include <QSplitter>

namespace {

constexpr int THICK = 10, THIN = 4;

class ZuvSplitView : public QSplitter {
public:
    ZuvSplitView(const char *name, Qt::Orientation o, QWidget *parent) : QSplitter(o, parent) {
        setObjectName(QString::fromUtf8(name));
        setChildrenCollapsible(false);
        setOpaqueResize(true);
    }
    // The divider is where the first pane ends: its width or height.
    int divider() const {
        QList<int> s = sizes();
        return s.isEmpty() ? 0 : s[0];
    }
    void set_divider(int pos) {
        const int whole = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
        pos = std::clamp(pos, 0, std::max(whole, 0));
        setSizes({pos, std::max(whole - pos, 0)});
    }
};

ZuvSplitView *splitview(gui_call &c) {
    return static_cast<ZuvSplitView *>(control_lookup(
        c, arg_s(c, 0), "SPLITVIEW", [](QWidget *w) { return dynamic_cast<ZuvSplitView *>(w) != nullptr; }));
}

} // namespace

// SPLITVIEW x1,y1 TO x2,y2, id$, vertical, style, view$: vertical 1 puts
// the panes side by side; style 1 gives a thick divider.
ZUV_METHOD(SPLITVIEW1) {
    ZuvView *parent = control_parent(c, arg_s(c, 1));
    if (!parent) return;
    const std::string id = arg_s(c, 0);
    auto *s = new ZuvSplitView(id.c_str(), arg_i(c, 4) == 1 ? Qt::Horizontal : Qt::Vertical, parent);
    s->setHandleWidth(arg_i(c, 5) == 1 ? THICK : THIN);
    place_holder(s, arg_rect(c, 0));
    for (const char *n : {"1", "2"}) {
        ZuvView *pane = new_page(id + n);
        s->addWidget(pane);
        pane->show();
    }
    // The divider starts in the middle.
    const int whole = (s->orientation() == Qt::Horizontal ? s->width() : s->height()) - s->handleWidth();
    s->set_divider(whole / 2);
}

// SPLITVIEW SET id$, "Divider", position
ZUV_METHOD(SPLITVIEW2) {
    ZuvSplitView *s = splitview(c);
    if (!s) return;
    if (!ifind(arg_s(c, 1), "Divider")) return gui_error(c, "Unknown option");
    s->set_divider(arg_i(c, 0));
}

// SPLITVIEW SET id$, "MinimumSizes", first, second: the smallest the panes
// get, in the direction they are split.
ZUV_METHOD(SPLITVIEW3) {
    ZuvSplitView *s = splitview(c);
    if (!s) return;
    if (!ifind(arg_s(c, 1), "MinimumSizes")) return gui_error(c, "Unknown option");
    for (int i = 0; i < 2 && i < s->count(); i++) {
        const int least = std::clamp(arg_i(c, i), 0, 100000);
        QWidget *pane = s->widget(i);
        if (s->orientation() == Qt::Horizontal) pane->setMinimumWidth(least);
        else pane->setMinimumHeight(least);
    }
    // The divider moves if a pane is now too small.
    s->set_divider(s->divider());
}

// SPLITVIEW GET id$, "Divider"
ZUV_FUNCTION(fSPLITVIEWGET) {
    ZuvSplitView *s = splitview(c);
    if (!s) return;
    if (!ifind(arg_s(c, 1), "Divider")) return gui_error(c, "Unknown option");
    c.number = s->divider();
}
