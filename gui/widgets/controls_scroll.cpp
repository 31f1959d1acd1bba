// SCROLLBAR: a scroll view that takes a view's place and scrolls its
// contents with one or two bars outside the view's frame.
#include "gui/widgets/controls.h"

#include "engine/function_codes.h"
#include "gui/graphics/view.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>

namespace {

// Wraps an existing view in a widget that clips it and slides it under one or two scrollbars.
// SCROLLBAR finds the view in its holder, puts a ZuvScrollView there and moves the view into the
// viewport inside it. From then on the bars hold the scroll state: the other statements look the
// scroll view up by id and change a bar or the border, and the bars' signals run scroll_target,
// which moves the view. lay_out derives viewport and bars from the outer size and ends with
// scroll_target, since the view's size depends on the viewport's.
constexpr int BAR = 14;
enum border_style { PLAIN_BORDER = 0, FANCY_BORDER = 1, NO_BORDER = 2 };

int border_width(int style) { return style == FANCY_BORDER ? 2 : style == PLAIN_BORDER ? 1 : 0; }

class ZuvScrollView : public QWidget {
public:
    ZuvScrollView(const char *name, QWidget *target_, bool vertical, bool horizontal, QWidget *parent)
        : QWidget(parent), target(target_) {
        setObjectName(QString::fromUtf8(name));
        viewport = new QWidget(this);
        target->setParent(viewport);
        view_size = target->size();
        if (vertical) vbar = make_bar(Qt::Vertical);
        if (horizontal) hbar = make_bar(Qt::Horizontal);
        // The bars sit outside the view's frame, the border around both.
        int b = border_width(border);
        // The bars have to exist by now, since their pointers decide the extra room. A view of 100
        // by 80 with both bars and the 2 pixel border needs 118 by 98, and lay_out takes the same
        // amounts off again.
        QRect f = target->geometry().adjusted(-b, -b, b + (vbar ? BAR : 0), b + (hbar ? BAR : 0));
        setGeometry(f);
        // Qt hides a widget when it is given a new parent.
        target->show();
    }
    // The outer size stays, so the viewport takes up the change: going from the fancy border to
    // none makes it 4 pixels wider and higher.
    void set_border(int style) {
        border = style;
        lay_out();
        update();
    }
    // The view moves against the viewport, and is large enough to show
    // everything the bars can reach.
    void scroll_target() {
        if (!target) return; // removed by VIEW REMOVE
        int h = hbar ? hbar->value() : 0, v = vbar ? vbar->value() : 0;
        int extra_w = hbar ? std::max(hbar->maximum(), 0) : 0,
            extra_h = vbar ? std::max(vbar->maximum(), 0) : 0;
        // With a range of 0 to 1000 a view 80 high becomes 1080 high; at value 1000 it sits at
        // -1000 and its last 80 rows fill the viewport.
        target->setGeometry(-h, -v, view_size.width() + extra_w, view_size.height() + extra_h);
    }

    QPointer<QWidget> target;
    QWidget *viewport;
    QScrollBar *vbar = nullptr, *hbar = nullptr;
    int border = FANCY_BORDER;
    // The visible area, not the view's own size, which scroll_target enlarges.
    QSize view_size;

protected:
    void resizeEvent(QResizeEvent *) override { lay_out(); }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        int b = border_width(border);
        if (b == 0) return;
        QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(b == 2 ? palette().color(QPalette::Dark) : QColor(128, 128, 128));
        p.drawRect(r);
        if (b == 2) {
            p.setPen(palette().color(QPalette::Shadow));
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }

private:
    QScrollBar *make_bar(Qt::Orientation o) {
        auto *bar = new QScrollBar(o, this);
        bar->setRange(0, 1000);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        connect(bar, &QScrollBar::valueChanged, this, [this] { scroll_target(); });
        // A new range changes the view's size even when the value stays the same.
        connect(bar, &QScrollBar::rangeChanged, this, [this] { scroll_target(); });
        return bar;
    }
    void lay_out() {
        int b = border_width(border);
        int w = std::max(width() - 2 * b - (vbar ? BAR : 0), 0),
            h = std::max(height() - 2 * b - (hbar ? BAR : 0), 0);
        viewport->setGeometry(b, b, w, h);
        view_size = QSize(w, h);
        if (vbar) vbar->setGeometry(b + w, b, BAR, h);
        if (hbar) hbar->setGeometry(b, b + h, w, BAR);
        scroll_target();
    }
};

ZuvScrollView *scroll_view(gui_call &c) {
    return static_cast<ZuvScrollView *>(control_lookup(
        c, arg_s(c, 0), "SCROLLBAR", [](QWidget *w) { return dynamic_cast<ZuvScrollView *>(w) != nullptr; }));
}

// The last orientation word found decides; null after an error.
QScrollBar *bar_of(gui_call &c, ZuvScrollView *s, int which) {
    // Tested first, because -1 would otherwise select the horizontal bar.
    if (which < 0) {
        gui_error(c, "Unknown option");
        return nullptr;
    }
    QScrollBar *bar = which == 0 ? s->vbar : s->hbar;
    if (!bar) gui_error(c, "SCROLLBAR is not valid!");
    return bar;
}

int orientation(const char *option, const char *vertical, const char *horizontal) {
    int which = -1;
    if (ifind(option, vertical)) which = 0;
    if (ifind(option, horizontal)) which = 1;
    return which;
}

} // namespace

// SCROLLBAR id$, kind, view$: 1 vertical, 2 horizontal, 3 both.
ZUV_METHOD(SCROLLBAR) {
    const char *id = arg_s(c, 0), *view_id = arg_s(c, 1);
    int kind = arg_i(c, 0);
    if (kind == 0) return gui_error(c, "Unknown option");
    bool vertical = kind == 1 || kind == 3, horizontal = kind > 1;
    QString name = QString::fromUtf8(view_id);
    for (int i = 0; i < gui->registry.CountItems(); i++) {
        auto *holder = dynamic_cast<ZuvView *>(gui->registry.ItemAt(i));
        if (!holder || !window_of(holder)) continue;
        QWidget *found = find_view(holder, view_id);
        // Only a direct child is taken, so that the scroll view gets the same parent the view had.
        if (!found || found == holder || found->parentWidget() != holder) continue;
        // Inside the scroll view the view no longer follows its old parent.
        found->setProperty("zuvFollow", QVariant());
        auto *s = new ZuvScrollView(id, found, vertical, horizontal, holder);
        set_follow(s, new_view_mode(window_of(holder)));
        QColor colour = dynamic_cast<ZuvView *>(found) ? static_cast<ZuvView *>(found)->view_color
                                                       : found->palette().color(QPalette::Window);
        QPalette p = s->palette();
        p.setColor(QPalette::Window, colour);
        s->setPalette(p);
        s->setAutoFillBackground(true);
        s->show();
        // Qt holds back the resize event while the holder is hidden, so the view is placed here
        // from the size the constructor stored.
        s->scroll_target();
        return;
    }
    gui_type_error(c, view_id, "VIEW");
}

// SCROLLBAR SET id$, position$, value
ZUV_METHOD(SCROLLBARSET1) {
    ZuvScrollView *s = scroll_view(c);
    if (!s) return;
    QScrollBar *bar = bar_of(c, s, orientation(arg_s(c, 1), "Vertical Position", "Horizontal Position"));
    if (bar) bar->setValue(arg_i(c, 0));
}

// SCROLLBAR SET id$, option$, a, b: range or steps of one bar.
ZUV_METHOD(SCROLLBARSET2) {
    ZuvScrollView *s = scroll_view(c);
    if (!s) return;
    const char *option = arg_s(c, 1);
    int what = -1;
    if (ifind(option, "Range")) what = 0;
    if (ifind(option, "Steps")) what = 1;
    int which = orientation(option, "Vertical", "Horizontal");
    // Without Range or Steps the orientation is dropped too, so bar_of reports the unknown option.
    if (what < 0) which = -1;
    QScrollBar *bar = bar_of(c, s, which);
    if (!bar) return;
    int a = arg_i(c, 0), b = arg_i(c, 1);
    // A reversed pair collapses to its first number: 50, 20 becomes 50 to 50.
    if (what == 0) bar->setRange(a, std::max(a, b));
    else {
        bar->setSingleStep(a);
        bar->setPageStep(b);
    }
}

// SCROLLBAR SET id$, border$
ZUV_METHOD(SCROLLBARSET3) {
    const char *option = arg_s(c, 1);
    int style;
    // The option is checked before the lookup, so a bad option is reported even when the id is
    // wrong too.
    if (ifind(option, "no-border")) style = NO_BORDER;
    else if (ifind(option, "plain-border")) style = PLAIN_BORDER;
    else if (ifind(option, "fancy-border")) style = FANCY_BORDER;
    else return gui_error(c, "Invalid option");
    if (ZuvScrollView *s = scroll_view(c)) s->set_border(style);
}

// After a failed lookup or an unknown option c.number keeps what it held.
ZUV_FUNCTION(fSCROLLBARGET) {
    ZuvScrollView *s = scroll_view(c);
    if (!s) return;
    QScrollBar *bar = bar_of(c, s, orientation(arg_s(c, 1), "Vertical", "Horizontal"));
    if (bar) c.number = bar->value();
}
