// One-line text controls and static texts.
#include "gui/widgets/controls.h"

#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/urlview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>

namespace {

// The entry field of a text control. A key it leaves to its parents is
// marked, so that the control does not hand the same key back to it.
class ZuvLineEdit : public QLineEdit {
public:
    explicit ZuvLineEdit(QWidget *parent) : QLineEdit(parent) {}
    bool passed_up = false;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        QLineEdit::keyPressEvent(e);
        passed_up = !e->isAccepted();
    }
    void keyReleaseEvent(QKeyEvent *e) override {
        QLineEdit::keyReleaseEvent(e);
        passed_up = !e->isAccepted();
    }
};

// A label and an entry field; the divider between them is where the
// field starts.
class ZuvTextControl : public QWidget, public ZuvControl {
public:
    ZuvTextControl(const char *name, QWidget *parent) : QWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        edit = new ZuvLineEdit(this);
        setFocusProxy(edit);
        setFocusPolicy(Qt::StrongFocus);
        // editingFinished: Return, or leaving the field. Return always
        // reports; leaving reports only a change the user made since the
        // last report (setText is silent and clears the change).
        connect(edit, &QLineEdit::returnPressed, this, [this] { confirmed = true; });
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (!confirmed && !edit->isModified()) return;
            confirmed = false;
            edit->setModified(false);
            ZuvMessage m = control_message(this, "ZVtc");
            m.text = edit->text().toStdString();
            send_message(this, m);
        });
    }
    void set_label(const QString &text) override {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    }
    void set_divider(int d) {
        divider = std::max(d, 0);
        lay_out();
    }
    QSize sizeHint() const override {
        return QSize(divider + edit->sizeHint().width(), edit->sizeHint().height());
    }

    QLabel *label;
    ZuvLineEdit *edit;
    int divider = 0;

protected:
    void resizeEvent(QResizeEvent *) override { lay_out(); }
    // Keys that reach the control itself belong to its field; those the
    // field passes back up (Return) go on to the parent, once: the field
    // has already acted on them.
    void keyPressEvent(QKeyEvent *e) override { forward(e); }
    void keyReleaseEvent(QKeyEvent *e) override { forward(e); }

private:
    bool forwarding = false;
    bool confirmed = false; // Return was pressed in the field
    void forward(QKeyEvent *e) {
        if (edit->passed_up) {
            edit->passed_up = false;
            e->ignore();
            return;
        }
        if (forwarding) {
            e->ignore();
            return;
        }
        forwarding = true;
        QApplication::sendEvent(edit, e);
        forwarding = false;
        edit->passed_up = false;
    }
    void lay_out() {
        label->setGeometry(0, 0, divider, height());
        edit->setGeometry(divider, 0, std::max(width() - divider, 0), height());
    }
};

class ZuvStaticText : public QLabel {
public:
    ZuvStaticText(const char *name, const QString &text, QWidget *parent) : QLabel(parent) {
        setObjectName(QString::fromUtf8(name));
        setTextFormat(Qt::PlainText);
        setText(text);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFocusPolicy(Qt::NoFocus);
    }
};

ZuvTextControl *text_control(gui_call &c) {
    return static_cast<ZuvTextControl *>(control_lookup(c, arg_s(c, 0), "TEXTCONTROL", [](QWidget *w) {
        return dynamic_cast<ZuvTextControl *>(w) != nullptr;
    }));
}

} // namespace

ZUV_METHOD(CREATETEXTCONTROL) {
    ZuvView *parent = control_parent(c, arg_s(c, 3));
    if (!parent) return;
    auto *t = new ZuvTextControl(arg_s(c, 0), parent);
    QString label = arg_q(c, 1);
    t->set_label(label);
    t->edit->setText(arg_q(c, 2));
    t->set_divider(QFontMetrics(t->font()).horizontalAdvance(label) + 5);
    set_frame_preferred_height(t, arg_rect(c, 0));
    place_control(t);
}

ZUV_METHOD(TEXTCONTROL2) {
    if (ZuvTextControl *t = text_control(c)) t->edit->setText(arg_q(c, 1));
}

ZUV_METHOD(TEXTCONTROL3) {
    if (ZuvTextControl *t = text_control(c))
        t->edit->setEchoMode(arg_i(c, 0) > 0 ? QLineEdit::Password : QLineEdit::Normal);
}

ZUV_METHOD(TEXTCONTROL4) {
    if (ZuvTextControl *t = text_control(c)) t->edit->clear();
}

ZUV_FUNCTION(fTEXTCONTROLGET) {
    if (ZuvTextControl *t = text_control(c)) c.result = t->edit->text().toStdString();
}

// TEXT x,y: placed with its baseline near y, then as large as its text.
ZUV_METHOD(CREATETEXT) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *t = new ZuvStaticText(arg_s(c, 0), arg_q(c, 1), parent);
    t->setFont(plain_font());
    t->setGeometry(QRect(arg_point(c, 0) - QPoint(0, 3), t->sizeHint()));
    place_control(t);
}

ZUV_METHOD(TEXT2) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *t = new ZuvStaticText(arg_s(c, 0), arg_q(c, 1), parent);
    t->setGeometry(arg_rect(c, 0));
    place_control(t);
}

ZUV_METHOD(TEXTALIGN) {
    const char *option = arg_s(c, 1);
    Qt::Alignment a;
    if (ifind(option, "align-left")) a = Qt::AlignLeft;
    else if (ifind(option, "align-center")) a = Qt::AlignHCenter;
    else if (ifind(option, "align-right")) a = Qt::AlignRight;
    else return gui_error(c, "Unknown option");
    // Link labels are static texts too.
    QWidget *w = control_lookup(c, arg_s(c, 0), "TEXT", [](QWidget *x) {
        return dynamic_cast<ZuvStaticText *>(x) != nullptr || dynamic_cast<URLView *>(x) != nullptr;
    });
    if (w) static_cast<QLabel *>(w)->setAlignment(a | Qt::AlignVCenter);
}
