// Push buttons, check boxes, radio buttons and the picture buttons made
// from image files: creation, setting their values, and their events.
#include "gui/widgets/controls.h"

#include "gui/graphics/view.h"

#include <QCheckBox>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Builds push buttons, check boxes, radio buttons and image buttons, and turns the user's clicks
// into window messages. A creating statement looks up its parent view first and stops without one,
// then constructs the control, gives it its frame and starting state, and calls place_control
// last, so the control is complete when it first appears. Messages hang on Qt's clicked signal,
// which setChecked does not emit, so a value set by the program stays silent. Two-state picture
// buttons send the same message code as check boxes and answer to the same setting statement.
class ZuvButton : public QPushButton, public ZuvControl {
public:
    ZuvButton(const char *name, const QString &label, QWidget *parent) : QPushButton(parent) {
        setObjectName(QString::fromUtf8(name));
        set_label(label);
        connect(this, &QPushButton::clicked, this,
                [this] { send_message(this, control_message(this, "ZVbu")); });
    }
    void set_label(const QString &label) override { setText(plain_label(label)); }
};

class ZuvCheckBox : public QCheckBox, public ZuvControl {
public:
    ZuvCheckBox(const char *name, const QString &label, QWidget *parent) : QCheckBox(parent) {
        setObjectName(QString::fromUtf8(name));
        set_label(label);
        // clicked, not toggled: CHECKBOX SET must stay silent.
        connect(this, &QCheckBox::clicked, this, [this](bool on) {
            ZuvMessage m = control_message(this, "ZVcb");
            m.value = on ? 1 : 0;
            send_message(this, m);
        });
    }
    void set_label(const QString &label) override { setText(plain_label(label)); }
};

class ZuvRadioButton : public QRadioButton, public ZuvControl {
public:
    ZuvRadioButton(const char *name, const QString &label, QWidget *parent) : QRadioButton(parent) {
        setObjectName(QString::fromUtf8(name));
        set_label(label);
        // No value goes with the message, because a click leaves an auto-exclusive radio button
        // checked; clicking the checked one again still reports.
        connect(this, &QRadioButton::clicked, this,
                [this] { send_message(this, control_message(this, "ZVrb")); });
    }
    void set_label(const QString &label) override { setText(plain_label(label)); }
    // Siblings exclude each other; unchecking the checked one needs the
    // exclusion switched off for a moment.
    void set_value(bool on) {
        // Checking needs no detour: Qt unchecks the sibling itself. Unchecking an unchecked button
        // changes nothing.
        if (on || !isChecked()) {
            setChecked(on);
            return;
        }
        // Qt ignores setChecked(false) on the checked button of an exclusive group, so this must
        // come first.
        setAutoExclusive(false);
        setChecked(false);
        // Restored at once, so the next choice excludes siblings again; until then the group may
        // have no checked button.
        setAutoExclusive(true);
    }
};

// Check box and radio button: at (x, y), as large as they need to be.
template <class Box> void create_box(gui_call &c) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *b = new Box(arg_s(c, 0), arg_q(c, 1), parent);
    // The size hint depends on the label, which the constructor has already set.
    b->setGeometry(QRect(arg_point(c, 0), b->sizeHint()));
    b->setFocusPolicy(Qt::StrongFocus);
    // Zero and negative numbers leave the box unchecked.
    if (arg_n(c, 2) > 0) b->setChecked(true);
    place_control(b);
}

// The image loader of the picture buttons: a file that cannot be read
// gives an empty picture.
QImage load_picture(const char *path) {
    QImageReader r(QString::fromUtf8(path));
    QImage img = r.read();
    if (img.isNull()) return QImage();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Accepts both kinds of check box: the native one and a picture button with two states. A
// one-state picture button is refused.
bool is_checkbox(QWidget *w) {
    if (dynamic_cast<ZuvCheckBox *>(w)) return true;
    auto *p = dynamic_cast<ZuvPictureButton *>(w);
    return p && p->two_state;
}

} // namespace

// ---- picture buttons -------------------------------------------------------

ZuvPictureButton::ZuvPictureButton(const QRect &frame, const char *name, bool two, QWidget *parent)
    : QAbstractButton(parent), two_state(two) {
    setObjectName(QString::fromUtf8(name));
    setGeometry(frame);
    // Without this, setChecked would have no effect on a two-state button and isChecked would stay
    // false.
    setCheckable(two);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (two_state) {
            ZuvMessage m = control_message(this, "ZVcb");
            // Qt flips the state before it emits clicked, so this is the new value.
            m.value = isChecked() ? 1 : 0;
            send_message(this, m);
        } else {
            send_message(this, control_message(this, "ZVbu"));
        }
    });
}

QSize ZuvPictureButton::sizeHint() const { return off.isNull() ? QSize(1, 1) : off.size(); }

void ZuvPictureButton::paintEvent(QPaintEvent *) {
    // A pressed button shows its "on" picture while held down, even if it has one state.
    bool lit = isDown() || isChecked();
    const QImage *img;
    // A disabled one-state button uses disabled_off whatever happens, which is why its third file
    // is stored there and disabled_on stays empty.
    if (isEnabled()) img = lit ? &on : &off;
    else img = two_state && isChecked() ? &disabled_on : &disabled_off;
    if (img->isNull()) return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), *img);
}

// The frame is as large as the first image; without it a single point.
static ZuvPictureButton *picture_button(gui_call &c, bool two_state, int first_file, int files,
                                        const char *view_id) {
    ZuvView *parent = control_parent(c, view_id);
    if (!parent) return nullptr;
    QImage img[4];
    // Entries past the given number of files stay null, and a null picture paints nothing.
    for (int i = 0; i < files; i++) img[i] = load_picture(arg_s(c, first_file + i));
    QRect frame(arg_point(c, 0), img[0].isNull() ? QSize(1, 1) : img[0].size());
    auto *b = new ZuvPictureButton(frame, arg_s(c, 0), two_state, parent);
    if (two_state) {
        b->on = img[0];
        b->off = img[1];
        b->disabled_on = img[2];
        b->disabled_off = img[3];
    } else {
        b->on = img[0];
        b->off = img[1];
        b->disabled_off = img[2];
    }
    // Not placed yet: the caller does that, after setting a check state if there is one.
    return b;
}

ZUV_METHOD(BUTTONIMAGE) {
    ZuvPictureButton *b = picture_button(c, false, 1, 3, arg_s(c, 4));
    if (b) place_control(b);
}

ZUV_METHOD(CHECKBOXIMAGE) {
    ZuvPictureButton *b = picture_button(c, true, 1, 4, arg_s(c, 5));
    if (!b) return;
    b->setChecked(arg_n(c, 2) != 0);
    place_control(b);
}

// ---- statements ------------------------------------------------------------

ZUV_METHOD(CREATEBUTTON) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *b = new ZuvButton(arg_s(c, 0), arg_q(c, 1), parent);
    b->setFocusPolicy(Qt::StrongFocus);
    set_frame_preferred_height(b, arg_rect(c, 0));
    place_control(b);
}

ZUV_METHOD(CREATECHECKBOX) { create_box<ZuvCheckBox>(c); }
ZUV_METHOD(CREATERADIOBUTTON) { create_box<ZuvRadioButton>(c); }

ZUV_METHOD(CHECKBOXSET) {
    QWidget *w = control_lookup(c, arg_s(c, 0), "CHECKBOX", is_checkbox);
    if (!w) return;
    // The cast relies on is_checkbox, whose two accepted classes both derive from QAbstractButton.
    static_cast<QAbstractButton *>(w)->setChecked(arg_n(c, 0) != 0);
    w->update();
}

ZUV_METHOD(RADIOSET) {
    QWidget *w = control_lookup(c, arg_s(c, 0), "RADIOBUTTON",
                                [](QWidget *x) { return dynamic_cast<ZuvRadioButton *>(x) != nullptr; });
    if (!w) return;
    static_cast<ZuvRadioButton *>(w)->set_value(arg_n(c, 0) != 0);
}
