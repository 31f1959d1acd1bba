// Drop boxes: a pop-up field of items and separators; the marked item is
// the one the field shows. Only the user's choices are reported.
#include "gui/widgets/lists.h"

#include "engine/function_codes.h"
#include "gui/graphics/view.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

ZuvDropBox::ZuvDropBox(const char *name, const QString &text, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::fromUtf8(name));
    // A new drop box may be the one a DROPBOX statement's name now finds.
    registry_changed();
    label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    combo = new QComboBox(this);
    setFocusProxy(combo);
    divider = QFontMetrics(label->font()).horizontalAdvance(text) + 5;
    // activated: the user's choice only; a program's marking is silent.
    connect(combo, &QComboBox::activated, this, [this](int index) {
        ZuvMessage m = control_message(this, "ZVdb");
        m.view = objectName().toStdString();
        m.text = combo->itemData(index, ITEM_BYTES).toByteArray().toStdString();
        send_message(this, m);
    });
}

ZuvDropBox::~ZuvDropBox() { registry_changed(); }

QSize ZuvDropBox::sizeHint() const {
    QSize s = combo->sizeHint();
    return QSize(divider + s.width(), s.height());
}

void ZuvDropBox::resizeEvent(QResizeEvent *) {
    label->setGeometry(0, 0, divider, height());
    combo->setGeometry(divider, 0, std::max(width() - divider, 0), height());
}

// Keys the field passes back up go on to the parent, not round again.
static bool forwarding = false;
static void forward(QComboBox *combo, QKeyEvent *e) {
    if (forwarding) {
        e->ignore();
        return;
    }
    forwarding = true;
    QApplication::sendEvent(combo, e);
    forwarding = false;
}
void ZuvDropBox::keyPressEvent(QKeyEvent *e) { forward(combo, e); }
void ZuvDropBox::keyReleaseEvent(QKeyEvent *e) { forward(combo, e); }

namespace {

ZuvDropBox *dropbox(gui_call &c) {
    return static_cast<ZuvDropBox *>(control_lookup(
        c, arg_s(c, 0), "DROPBOX", [](QWidget *w) { return dynamic_cast<ZuvDropBox *>(w) != nullptr; }));
}

// Positions count from 1 and are kept within the items.
int clamped(const ZuvDropBox *d, int pos) { return std::clamp(pos, 1, std::max(d->combo->count(), 1)) - 1; }

} // namespace

// DROPBOX x1,y1 TO x2,y2, id$, label$, view$
ZUV_METHOD(CREATEDROPBOX) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *d = new ZuvDropBox(arg_s(c, 0), arg_q(c, 1), parent);
    set_frame_preferred_height(d, arg_rect(c, 0));
    place_control(d);
}

// DROPBOX ADD id$, item$: "--" is a separator; the first item is marked.
// Once the box is found, later runs of the statement come with it (and
// their text in c.text) without being waited for.
ZUV_METHOD(CREATEITEM) {
    ZuvDropBox *d = c.target ? static_cast<ZuvDropBox *>(c.target) : dropbox(c);
    if (!d) return;
    c.resolved = d;
    QComboBox *box = d->combo;
    const QByteArray text(c.target ? c.text.c_str() : arg_s(c, 1));
    if (text == "--") {
        box->insertSeparator(box->count());
        box->setItemData(box->count() - 1, QByteArray(), ITEM_BYTES);
        // A separator is never the marked item.
        if (box->count() == 1) box->setCurrentIndex(-1);
        return;
    }
    box->addItem(QString::fromUtf8(text));
    box->setItemData(box->count() - 1, text, ITEM_BYTES);
    if (box->count() == 1) box->setCurrentIndex(0);
}

// DROPBOX REMOVE id$, position: a marked item hands the mark on first.
ZUV_METHOD(DROPBOXREMOVE) {
    ZuvDropBox *d = dropbox(c);
    if (!d) return;
    QComboBox *box = d->combo;
    if (box->count() == 0) return;
    const int i = clamped(d, arg_i(c, 0));
    if (i == box->currentIndex()) box->setCurrentIndex(box->count() == 1 ? -1 : i == 0 ? 1 : i - 1);
    box->removeItem(i);
}

// DROPBOX CLEAR id$
ZUV_METHOD(DROPBOXCLEAR) {
    ZuvDropBox *d = dropbox(c);
    if (!d) return;
    d->combo->clear();
    d->combo->setCurrentIndex(-1);
}

// DROPBOX SELECT id$, position: marks the item, silently.
ZUV_METHOD(DROPBOXSELECT) {
    ZuvDropBox *d = dropbox(c);
    if (d && d->combo->count() > 0) d->combo->setCurrentIndex(clamped(d, arg_i(c, 0)));
}

// DROPBOX GET$ id$, position: "" when there are no items.
ZUV_FUNCTION(fDROPBOXGET) {
    ZuvDropBox *d = dropbox(c);
    if (d && d->combo->count() > 0)
        c.result = d->combo->itemData(clamped(d, arg_i(c, 0)), ITEM_BYTES).toByteArray().toStdString();
}

// DROPBOX COUNT id$: items and separators.
ZUV_FUNCTION(fDROPBOXCOUNT) {
    if (ZuvDropBox *d = dropbox(c)) c.number = d->combo->count();
}

// DROPBOX GET id$: the marked item counted from 0, -1 when none.
ZUV_FUNCTION(fDROPBOXGETNUM) {
    if (ZuvDropBox *d = dropbox(c)) c.number = d->combo->currentIndex();
}
