// TEXTURL and TEXTURL COLOUR.
#include "gui/widgets/controls.h"
#include "gui/widgets/urlview.h"

#include "gui/graphics/view.h"

#include <QFontInfo>
#include <QFontMetrics>

// TEXTURL x, y, id$, text$, url$, view$: as wide as the text and as high
// as the font, plus a pixel on each side.
ZUV_METHOD(TEXTURL1) {
    ZuvView *parent = control_parent(c, arg_s(c, 3));
    if (!parent) return;
    const QFont font = plain_font();
    const QString text = arg_q(c, 1);
    const int w = QFontMetrics(font).horizontalAdvance(text);
    const int s = QFontInfo(font).pixelSize();
    const double x = arg_n(c, 0), y = arg_n(c, 1);
    auto *u = new URLView(be_rect(x, y, x + w + 1, y + s + 1), arg_s(c, 0), text, arg_q(c, 2), parent);
    u->setFont(font);
    u->SetHoverEnabled(true);
    place_control(u);
}

// TEXTURL COLOUR id$, option$, r, g, b: the last of "label", "click" and
// "mouse-over" decides; none of them changes nothing.
ZUV_METHOD(TEXTURL2) {
    QWidget *w = control_lookup(c, arg_s(c, 0), "TEXTURL",
                                [](QWidget *x) { return dynamic_cast<URLView *>(x) != nullptr; });
    if (!w) return;
    auto *u = static_cast<URLView *>(w);
    const char *option = arg_s(c, 1);
    const QColor colour(arg_i(c, 0) & 255, arg_i(c, 1) & 255, arg_i(c, 2) & 255, 255);
    enum { none, label, click, hover } which = none;
    if (ifind(option, "label")) which = label;
    if (ifind(option, "click")) which = click;
    if (ifind(option, "mouse-over")) which = hover;
    switch (which) {
    case label: u->SetColor(colour); break;
    case click: u->SetClickColor(colour); break;
    case hover: u->SetHoverColor(colour); break;
    case none: break;
    }
}
