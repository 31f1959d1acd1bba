// Sliders: a label, a bar with hash marks, a block or triangle thumb and
// labels at both ends, painted here since no toolkit slider has them.
#include "gui/widgets/controls.h"

#include "engine/function_codes.h"
#include "gui/graphics/view.h"

#include <QAbstractSlider>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Draws a slider, turns mouse, keyboard and wheel input into values and tells the window about
// them. Painting and mouse input both rest on bar_rect and on the same mapping between values and
// pixels, so a click lands where the thumb is drawn. The quiet flag separates the sources of a
// change: keys and wheel are reported at once through valueChanged, a drag is reported once on
// release, and changes by the program are not reported. No layout is cached, so after changing a
// field the statements only need to call update.
enum hash_marks { HASH_NONE = 0, HASH_TOP_LEFT = 1, HASH_BOTTOM_RIGHT = 2, HASH_BOTH = 3 };

class ZuvSlider : public QAbstractSlider, public ZuvControl {
public:
    ZuvSlider(const char *name, const QString &text, int min, int max, QWidget *parent)
        : QAbstractSlider(parent) {
        setObjectName(QString::fromUtf8(name));
        label = text;
        // The value starts at 0, kept within the limits.
        setRange(min, std::max(min, max));
        setTracking(false);
        setFocusPolicy(Qt::StrongFocus);
        // Keys and wheel change the value here; the program's changes are quiet.
        connect(this, &QAbstractSlider::valueChanged, this, [this](int v) {
            // Connected after setRange, so lifting the starting 0 to a minimum of 10 sends no
            // message.
            if (!quiet) report(v);
        });
    }
    void set_label(const QString &text) override {
        label = text;
        update();
    }
    void set_quietly(int v) {
        // valueChanged fires inside setValue, so the flag needs to cover just this call.
        quiet = true;
        setValue(v);
        quiet = false;
        update();
    }
    QSize sizeHint() const override {
        int line = fontMetrics().height();
        if (orientation() == Qt::Vertical) return QSize(60, 100);
        int h = (label.isEmpty() ? 0 : line) + 2 * hash_len + thumb_size + 4;
        if (!min_label.isEmpty() || !max_label.isEmpty()) h += line;
        return QSize(100, h);
    }

    QString label, min_label, max_label;
    int hash_location = HASH_NONE, hash_count = 0;
    bool triangle = false;
    double thickness = 6.0;
    QColor bar_colour{216, 216, 216}, fill_colour{0, 0, 229};
    bool use_fill = false;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton) return;
        dragging = true;
        set_from(e->position());
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        if (dragging) set_from(e->position());
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (!dragging || e->button() != Qt::LeftButton) return;
        dragging = false;
        set_from(e->position());
        // Sent even when the drag ends on the value it started from.
        report(value());
    }

private:
    static constexpr int hash_len = 5, thumb_size = 14;
    bool quiet = false, dragging = false;

    void report(int v) {
        ZuvMessage m = control_message(this, "ZVsl");
        m.value = v;
        send_message(this, m);
    }
    // The bar from its first to its last pixel along the slider.
    QRect bar_rect() const {
        int line = fontMetrics().height();
        int t = std::max(1, int(thickness));
        if (orientation() == Qt::Vertical) {
            // Half a thumb is kept free at each end so that the thumb is not cut off. Height 100,
            // a 16 pixel text line, a label and an end label put the bar between 16 + 7 + 2 = 25
            // and 99 - 16 - 7 - 2 = 74.
            int top = (label.isEmpty() ? 0 : line) + thumb_size / 2 + 2;
            int bottom =
                height() - 1 - (max_label.isEmpty() && min_label.isEmpty() ? 0 : line) - thumb_size / 2 - 2;
            int x = width() / 2 - t / 2;
            return QRect(QPoint(x, top), QPoint(x + t - 1, std::max(bottom, top)));
        }
        // Leaves room for the upper hash marks: a 16 pixel label line and thickness 6 give a bar
        // on rows 27 to 32, a thumb from row 22 and marks on rows 16 to 21, right below the label.
        int top = (label.isEmpty() ? 0 : line) + hash_len + thumb_size / 2 - t / 2 + 2;
        int left = thumb_size / 2 + 1, right = width() - 1 - thumb_size / 2 - 1;
        return QRect(QPoint(left, top), QPoint(std::max(right, left), top + t - 1));
    }
    // Where along the bar a value sits (0 at the minimum end).
    double fraction(int v) const {
        // An empty range counts as the minimum end instead of dividing by zero.
        return maximum() > minimum() ? double(v - minimum()) / double(maximum() - minimum()) : 0.0;
    }
    QPoint thumb_centre() const {
        QRect b = bar_rect();
        double f = fraction(value());
        if (orientation() == Qt::Vertical)
            return QPoint(b.center().x(), b.bottom() - int(f * b.height() + 0.5));
        // A width of 200 gives a bar from 8 to 191, 184 pixels wide; value 25 of 0 to 100 is drawn
        // at 8 + 46 = 54.
        return QPoint(b.left() + int(f * b.width() + 0.5), b.center().y());
    }
    void set_from(const QPointF &pos) {
        QRect b = bar_rect();
        // The inverse of thumb_centre: on a bar from 8 to 191, x = 54 gives 46 / 184 = 0.25.
        // Vertical sliders count up from the bottom.
        double f = orientation() == Qt::Vertical ? (b.bottom() - pos.y()) / std::max(1, b.height())
                                                 : (pos.x() - b.left()) / std::max(1, b.width());
        // A pointer dragged beyond the bar stays at the end value.
        f = std::clamp(f, 0.0, 1.0);
        quiet = true;
        // Rounded before the minimum is added, since int() cuts towards zero and would round a
        // negative sum the wrong way. Halfway along -10 to 10 this gives -10 + 10 = 0.
        setValue(minimum() + int(f * (double(maximum()) - minimum()) + 0.5));
        quiet = false;
        update();
    }
};

void ZuvSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QFontMetrics fm = fontMetrics();
    bool vertical = orientation() == Qt::Vertical;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    if (!label.isEmpty())
        p.drawText(QRect(0, 0, width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, label);

    QRect b = bar_rect();
    p.fillRect(b, bar_colour);
    QPoint t = thumb_centre();
    if (use_fill) {
        // The part of the bar before the thumb.
        QRect f = vertical ? QRect(QPoint(b.left(), t.y()), b.bottomRight())
                           : QRect(b.topLeft(), QPoint(t.x(), b.bottom()));
        p.fillRect(f, fill_colour);
    }
    p.setPen(QColor(128, 128, 128));
    p.drawRect(b.adjusted(0, 0, -1, -1));

    // Hash marks, evenly spread from one end of the bar to the other.
    if (hash_count > 0 && hash_location != HASH_NONE) {
        p.setPen(QColor(96, 96, 96));
        for (int i = 0; i < hash_count; i++) {
            // Five marks sit at 0, 0.25, 0.5, 0.75 and 1; a single mark goes to the minimum end,
            // which avoids dividing by 0. The rounding matches thumb_centre, so thumb and mark
            // meet at equal fractions.
            double f = hash_count > 1 ? double(i) / (hash_count - 1) : 0.0;
            if (vertical) {
                int y = b.bottom() - int(f * b.height() + 0.5);
                // The locations are bits: HASH_BOTH is 1 | 2 and passes both tests.
                if (hash_location & HASH_TOP_LEFT) p.drawLine(b.left() - 3 - hash_len, y, b.left() - 3, y);
                if (hash_location & HASH_BOTTOM_RIGHT)
                    p.drawLine(b.right() + 3, y, b.right() + 3 + hash_len, y);
            } else {
                int x = b.left() + int(f * b.width() + 0.5);
                // Measured from the thumb, not the bar, so that the thumb does not cover the
                // marks.
                int above = t.y() - thumb_size / 2 - 1, below = t.y() + thumb_size / 2 + 1;
                if (hash_location & HASH_TOP_LEFT) p.drawLine(x, above - hash_len, x, above);
                if (hash_location & HASH_BOTTOM_RIGHT) p.drawLine(x, below, x, below + hash_len);
            }
        }
    }

    // The thumb.
    p.setRenderHint(QPainter::Antialiasing, triangle);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Button));
    int h = thumb_size / 2;
    if (triangle) {
        QPainterPath path;
        if (vertical) {
            path.moveTo(t.x() - h, t.y() - h);
            path.lineTo(t.x() + h, t.y());
            path.lineTo(t.x() - h, t.y() + h);
        } else {
            path.moveTo(t.x(), t.y() - h);
            path.lineTo(t.x() + h, t.y() + h);
            path.lineTo(t.x() - h, t.y() + h);
        }
        path.closeSubpath();
        p.drawPath(path);
    } else if (vertical) {
        p.drawRect(QRect(t.x() - h - 2, t.y() - 4, thumb_size + 4, 8));
    } else {
        p.drawRect(QRect(t.x() - 4, t.y() - h, 8, thumb_size));
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // The labels of both ends.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    QRect ends(0, height() - fm.height(), width(), fm.height());
    if (vertical) {
        // The maximum is at the top, as the value grows upwards.
        p.drawText(QRect(0, 0, width(), fm.height()), Qt::AlignHCenter, max_label);
        p.drawText(ends, Qt::AlignHCenter, min_label);
    } else {
        p.drawText(ends, Qt::AlignLeft | Qt::AlignVCenter, min_label);
        p.drawText(ends, Qt::AlignRight | Qt::AlignVCenter, max_label);
    }
}

// The lambda checks the type, which the static_cast depends on.
ZuvSlider *slider(gui_call &c) {
    return static_cast<ZuvSlider *>(control_lookup(
        c, arg_s(c, 0), "SLIDER", [](QWidget *w) { return dynamic_cast<ZuvSlider *>(w) != nullptr; }));
}

void create_slider(gui_call &c, const char *option, const char *view_id) {
    // Looked up first, so that an unknown view leaves no slider behind.
    ZuvView *parent = control_parent(c, view_id);
    if (!parent) return;
    auto *s = new ZuvSlider(arg_s(c, 0), arg_q(c, 1), arg_i(c, 4), arg_i(c, 5), parent);
    if (option && ifind(option, "vertical")) {
        s->setOrientation(Qt::Vertical);
        s->thickness = 10.0;
    }
    if (option && ifind(option, "triangle")) s->triangle = true;
    s->setGeometry(arg_rect(c, 0));
    place_control(s);
}

} // namespace

ZUV_METHOD(SLIDER1) { create_slider(c, nullptr, arg_s(c, 2)); }
// The option comes before the view here, so the view id moves from string 2 to string 3.
ZUV_METHOD(SLIDER2) { create_slider(c, arg_s(c, 2), arg_s(c, 3)); }

// SLIDER LABEL id$, minLabel$, maxLabel$
ZUV_METHOD(SLIDER3) {
    ZuvSlider *s = slider(c);
    if (!s) return;
    // The first end label also shortens the bar of a vertical slider, which moves its thumb.
    s->min_label = arg_q(c, 1);
    s->max_label = arg_q(c, 2);
    s->update();
}

// SLIDER SET id$, location$, count: the last location word found decides.
ZUV_METHOD(SLIDER4) {
    ZuvSlider *s = slider(c);
    if (!s) return;
    const char *option = arg_s(c, 1);
    // Stays when no known word is found. Later tests override earlier ones: "bottom left" ends as
    // HASH_BOTTOM_RIGHT.
    int where = HASH_BOTH;
    if (ifind(option, "none")) where = HASH_NONE;
    if (ifind(option, "left")) where = HASH_TOP_LEFT;
    if (ifind(option, "right")) where = HASH_BOTTOM_RIGHT;
    if (ifind(option, "top")) where = HASH_TOP_LEFT;
    if (ifind(option, "bottom")) where = HASH_BOTTOM_RIGHT;
    s->hash_location = where;
    s->hash_count = std::max(arg_i(c, 0), 0);
    s->update();
}

// SLIDER COLOUR id$, option$, r, g, b
ZUV_METHOD(SLIDER5) {
    ZuvSlider *s = slider(c);
    if (!s) return;
    // QColor does not accept components outside 0 to 255; the mask wraps them, so 256 becomes 0
    // and -1 becomes 255.
    QColor colour(arg_i(c, 0) & 255, arg_i(c, 1) & 255, arg_i(c, 2) & 255);
    const char *option = arg_s(c, 1);
    bool at_start = ifind(option, "fillcolor") && std::strlen(option) >= 9;
    // Runs only if the option has nine characters to read, and stops at the first mismatch. The
    // cast is needed because tolower does not take negative char values.
    for (int i = 0; at_start && i < 9; i++)
        at_start = std::tolower(static_cast<unsigned char>(option[i])) == "fillcolor"[i];
    if (at_start) {
        s->bar_colour = colour;
    } else {
        // Nothing turns the fill off again.
        s->use_fill = true;
        s->fill_colour = colour;
    }
    s->update();
}

ZUV_METHOD(SLIDER6) {
    if (ZuvSlider *s = slider(c)) s->set_quietly(arg_i(c, 0));
}

ZUV_FUNCTION(fSLIDERGET) {
    // During a drag this already gives the value under the pointer, before the window is told.
    if (ZuvSlider *s = slider(c)) c.number = s->value();
}
