// Spin controls: a label and a number field with arrows. A value the user
// sets (arrows, keys, or a typed number confirmed with Return or by
// leaving the field) is reported as <id>:<value>|; SPINCONTROL SET is silent.
#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/controls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

class ZuvSpinControl : public QWidget, public ZuvControl {
public:
    ZuvSpinControl(const char *name, QWidget *parent) : QWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        spin = new QSpinBox(this);
        spin->setKeyboardTracking(false);
        setFocusProxy(spin);
        setFocusPolicy(Qt::StrongFocus);
        // The spin box may report a value again when it gets or loses the
        // focus: only a value other than the one last known is news.
        connect(spin, &QSpinBox::valueChanged, this, [this](int v) {
            if (v == known) return;
            known = v;
            ZuvMessage m = control_message(this, "ZVsp");
            m.value = v;
            send_message(this, m);
        });
    }
    void set_label(const QString &text) override {
        label->setText(text);
        divider = text.isEmpty() ? 0 : QFontMetrics(label->font()).horizontalAdvance(text) + 5;
        lay_out();
    }
    QSize sizeHint() const override {
        QSize s = spin->sizeHint();
        return QSize(divider + std::max(s.width(), 60), s.height());
    }
    void set_value(int v) {
        QSignalBlocker quiet(spin);
        spin->setValue(v);
        known = spin->value();
    }
    QLabel *label;
    QSpinBox *spin;
    int divider = 0;
    int known = 0;

protected:
    void resizeEvent(QResizeEvent *) override { lay_out(); }

private:
    void lay_out() {
        label->setGeometry(0, 0, divider, height());
        spin->setGeometry(divider, 0, std::max(width() - divider, 0), height());
    }
};

ZuvSpinControl *spincontrol(gui_call &c) {
    return static_cast<ZuvSpinControl *>(control_lookup(c, arg_s(c, 0), "SPINCONTROL", [](QWidget *w) {
        return dynamic_cast<ZuvSpinControl *>(w) != nullptr;
    }));
}

} // namespace

// SPINCONTROL x,y, id$, label$, min, max, step, view$: starts at min.
ZUV_METHOD(SPINCONTROL1) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *s = new ZuvSpinControl(arg_s(c, 0), parent);
    const int least = arg_i(c, 2), most = std::max(arg_i(c, 3), least);
    {
        QSignalBlocker quiet(s->spin);
        s->spin->setRange(least, most);
        s->spin->setSingleStep(std::max(arg_i(c, 4), 1));
    }
    s->set_value(least);
    s->set_label(arg_q(c, 1));
    s->setGeometry(QRect(arg_point(c, 0), s->sizeHint()));
    place_control(s);
}

// SPINCONTROL SET id$, v: kept within the control's range.
ZUV_METHOD(SPINCONTROL2) {
    if (ZuvSpinControl *s = spincontrol(c)) s->set_value(arg_i(c, 0));
}

// SPINCONTROL GET id$
ZUV_FUNCTION(fSPINCONTROLGET) {
    if (ZuvSpinControl *s = spincontrol(c)) c.number = s->spin->value();
}
