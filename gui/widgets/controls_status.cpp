// Status bars: a label and a text on the left, a trailing text and label
// on the right, and a bar that shows the value against a maximum of 100.
#include "gui/widgets/controls.h"

#include "gui/graphics/view.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

class ZuvStatusBar : public QWidget {
public:
    ZuvStatusBar(const char *name, QWidget *parent) : QWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        bar_colour = palette().color(QPalette::Highlight);
    }
    QString label, trailing_label, text, trailing_text;
    double value = 0, maximum = 100;
    int bar_height = 16;
    QColor bar_colour;

    // The value stays within 0 and the maximum.
    void advance(double by) { value = std::clamp(value + by, 0.0, maximum); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QFontMetrics fm = fontMetrics();
        int line = fm.height();
        int top = std::max(0, height() - bar_height);
        // The texts sit on the line above the bar.
        QRect texts(0, std::max(0, top - line - 2), width(), line);
        p.setPen(palette().color(QPalette::WindowText));
        QString left = label.isEmpty() ? text : text.isEmpty() ? label : label + " " + text;
        QString right = trailing_label.isEmpty()  ? trailing_text
                        : trailing_text.isEmpty() ? trailing_label
                                                  : trailing_text + " " + trailing_label;
        p.drawText(texts, Qt::AlignLeft | Qt::AlignVCenter, left);
        p.drawText(texts, Qt::AlignRight | Qt::AlignVCenter, right);
        QRect bar(0, top, width(), std::min(bar_height, height()));
        p.fillRect(bar, palette().color(QPalette::Base));
        int filled = maximum > 0 ? int((bar.width() - 2) * (value / maximum) + 0.5) : 0;
        if (filled > 0)
            p.fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 2), bar_colour);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(bar.adjusted(0, 0, -1, -1));
    }
};

ZuvStatusBar *status_bar(gui_call &c) {
    return static_cast<ZuvStatusBar *>(control_lookup(
        c, arg_s(c, 0), "STATUSBAR", [](QWidget *w) { return dynamic_cast<ZuvStatusBar *>(w) != nullptr; }));
}

} // namespace

// STATUSBAR x1,y1 TO x2,y2, id$, label$, trailing$, view$: it keeps the
// resizing mode it is made with.
ZUV_METHOD(STATUSBAR) {
    ZuvView *parent = control_parent(c, arg_s(c, 3));
    if (!parent) return;
    auto *s = new ZuvStatusBar(arg_s(c, 0), parent);
    QRect frame = arg_rect(c, 0);
    s->label = arg_q(c, 1);
    s->trailing_label = arg_q(c, 2);
    int size = QFontInfo(plain_font()).pixelSize();
    s->bar_height = std::max(1, be_height(frame) - size - 5);
    s->setGeometry(frame);
    s->show();
    s->update();
}

// STATUSBAR SET id$, text$, trailingText$, value: a fresh bar, advanced by value.
ZUV_METHOD(STATUSBARSET) {
    ZuvStatusBar *s = status_bar(c);
    if (!s) return;
    s->value = 0;
    s->label.clear();
    s->trailing_label.clear();
    s->text = arg_q(c, 1);
    s->trailing_text = arg_q(c, 2);
    s->advance(arg_n(c, 0) == arg_n(c, 0) ? arg_n(c, 0) : 0);
    s->update();
}

ZUV_METHOD(STATUSBARSET3) {
    ZuvStatusBar *s = status_bar(c);
    if (!s) return;
    s->bar_colour = QColor(arg_i(c, 0) & 255, arg_i(c, 1) & 255, arg_i(c, 2) & 255);
    s->update();
}
