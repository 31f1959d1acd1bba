// The one widget style of every window: Fusion, with a scroll-bar thumb
// that stands out from its track. Fusion draws the thumb lighter than the
// groove, which reads as the other way round: a list showing its first
// rows seemed to have its thumb at the bottom.
#include "gui/qt/gui.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

class ZuvStyle : public QProxyStyle {
public:
    ZuvStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w) const override {
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        if (cc != CC_ScrollBar) return;
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(opt);
        if (!bar || bar->minimum == bar->maximum || !(bar->subControls & SC_ScrollBarSlider)) return;
        QRect r = subControlRect(cc, opt, SC_ScrollBarSlider, w);
        if (r.isEmpty()) return;
        const bool enabled = opt->state & State_Enabled;
        const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (opt->state & State_Sunken);
        QColor fill = !enabled  ? QColor(200, 200, 200)
                      : pressed ? QColor(128, 128, 128)
                                : QColor(160, 160, 160);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(fill.darker(130));
        p->setBrush(fill);
        p->drawRect(r.adjusted(1, 1, -2, -2));
        p->restore();
    }
};

} // namespace

QStyle *gui_style() { return new ZuvStyle; }
