// ZuvView: retained drawing, mouse and key state, drop zone; ZuvBox.
#include "gui/graphics/view.h"

#include "gui/qt/gui.h"
#include "gui/qt/keys.h"
#include "gui/graphics/window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>

// Keeps a view's drawings as records and shows them through a cached picture. Adding only appends
// to the lists; invalidate asks for a repaint, and paintEvent then replays the records the cache
// lacks and copies the exposed part to the screen. Flushing empties the lists and makes the cache
// invalid. Key presses and file drops are stored as strings to be collected later. The box class
// at the end draws a frame with a label and shares none of this.
ZuvView::ZuvView(const QRect &frame, const char *name, QWidget *parent) : ZuvMouseWidget(parent) {
    setObjectName(QString::fromUtf8(name ? name : ""));
    setGeometry(frame);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    view_color = low = panel_color();
    high = QColor(0, 0, 0);
    current_font.font = plain_font();
    // The colours must be records as well, since a replay starts from initial_state and does not
    // read the members high and low.
    add_colour(record_kind::high_colour, high);
    add_colour(record_kind::low_colour, low);
}

ZuvView::~ZuvView() = default;

void ZuvView::add_text(double x, double y, const QString &text) {
    DrawRecord r;
    r.kind = record_kind::text;
    r.x1 = x;
    r.y1 = y;
    // The index is taken before the push, so it is the place the text is about to get.
    r.aux = int(texts.size());
    texts.push_back(text);
    records.push_back(r);
}

void ZuvView::add_font(const ZuvFont &f) {
    DrawRecord r;
    r.kind = record_kind::font;
    r.aux = int(fonts.size());
    fonts.push_back(f);
    records.push_back(r);
    current_font = f;
}

void ZuvView::add_colour(record_kind kind, const QColor &c) {
    DrawRecord r;
    r.kind = kind;
    r.red = c.red();
    r.green = c.green();
    r.blue = c.blue();
    r.alpha = c.alpha();
    records.push_back(r);
    (kind == record_kind::high_colour ? high : low) = c;
}

void ZuvView::flush() {
    records.clear();
    texts.clear();
    fonts.clear();
    images.clear();
    QColor l = low, h = high;
    l.setAlpha(gui ? gui->alpha : 255);
    h.setAlpha(gui ? gui->alpha : 255);
    // The kept settings become the first records of the new list. Without them the next replay
    // would fall back to the colours and font of initial_state.
    add_colour(record_kind::low_colour, l);
    add_colour(record_kind::high_colour, h);
    add_font(current_font);
    dirty = 0;
    // The cache counts how many records it holds; with 50 counted and 3 in the new list, nothing
    // would be painted until the count passed 50.
    cache_valid = false;
    update();
}

void ZuvView::invalidate(const QRect &r) {
    // Many small updates would make the toolkit merge a huge region; after
    // a few the whole view is repainted once instead.
    if (dirty < 0) return;
    // Calls 1 to 32 update their own rectangle, call 33 updates the whole view, and later ones
    // return early until paintEvent resets the count. The margin of 2 leaves room for strokes that
    // reach past r.
    if (++dirty <= 32) update(r.adjusted(-2, -2, 2, 2));
    else {
        dirty = -1;
        update();
    }
}

// The state before the first record, with high left at its default black. It must not use the
// view's current colours, which are already the outcome of the last colour records.
paint_state ZuvView::initial_state() const {
    paint_state st;
    st.low = panel_color();
    st.font.font = plain_font();
    return st;
}

void ZuvView::replay(QPainter &p) {
    paint_state st = initial_state();
    replay(p, 0, records.size(), st);
}

void ZuvView::replay(QPainter &p, size_t from, size_t to, paint_state &st) {
    // Clamping turns a range past the end into an empty one, where subspan would be undefined.
    to = std::min(to, records.size());
    from = std::min(from, to);
    const record_data refs{texts, fonts, images, printing};
    paint_records(p, std::span<const DrawRecord>(records).subspan(from, to - from), refs, st);
}

void ZuvView::paintEvent(QPaintEvent *e) {
    dirty = 0;
    qreal dpr = devicePixelRatioF();
    QSize want = size() * dpr;
    // Sizes are compared in device pixels. A cache larger than needed still serves, so shrinking
    // the view replays nothing.
    if (!cache_valid || cache.width() < want.width() || cache.height() < want.height()) {
        // The picture is kept for more than the view shows, so that growing
        // the view does not replay every record: what lies outside is drawn
        // as the records come, as it would be drawn into a larger view.
        QSize room = want;
        // An 800 pixel wide cache that must show 810 becomes 1200 wide, so further growth up to
        // 1200 needs no replay.
        if (cache_valid) room = room.expandedTo(cache.size() * 3 / 2);
        if (records.size() > 4096)
            if (QScreen *s = screen()) room = room.expandedTo(s->size() * dpr);
        cache = QImage(room, QImage::Format_ARGB32_Premultiplied);
        cache.setDevicePixelRatio(dpr);
        cache.fill(view_color);
        // State and count restart together: cache_state is what the first `cached` records leave
        // behind, and the next replay continues from it.
        cache_state = initial_state();
        cached = 0;
        cache_valid = true;
    }
    // With 100 records cached and 3 added, only those 3 are painted.
    if (cached < records.size()) {
        QPainter cp(&cache);
        replay(cp, cached, records.size(), cache_state);
        cached = records.size();
    }
    QPainter p(this);
    const QRect r = e->rect();
    // The source is in device pixels: at a ratio of 2, a 50 by 20 area at (10,10) is read as 100
    // by 40 at (20,20).
    p.drawImage(r, cache, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
}

void ZuvView::resizeEvent(QResizeEvent *) {
    // The kept picture stays valid: it does not depend on the view's size.
    follow_children(this);
}

// Null means the key has no name, and keyPressEvent then uses its text. Qt reports Shift-Tab as
// Backtab, so both give "tab" and the modifier adds "shift-".
static const char *key_name(int key) {
    switch (key) {
    case Qt::Key_Home: return "home";
    case Qt::Key_End: return "end";
    case Qt::Key_Insert: return "insert";
    case Qt::Key_Backspace: return "backspace";
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return "tab";
    case Qt::Key_Return:
    case Qt::Key_Enter: return "enter";
    case Qt::Key_PageUp: return "pageup";
    case Qt::Key_PageDown: return "pagedown";
    case Qt::Key_Escape: return "esc";
    case Qt::Key_Left: return "left";
    case Qt::Key_Right: return "right";
    case Qt::Key_Up: return "up";
    case Qt::Key_Down: return "down";
    case Qt::Key_Delete: return "del";
    case Qt::Key_F1: return "f1";
    case Qt::Key_F2: return "f2";
    case Qt::Key_F3: return "f3";
    case Qt::Key_F4: return "f4";
    case Qt::Key_F5: return "f5";
    case Qt::Key_F6: return "f6";
    case Qt::Key_F7: return "f7";
    case Qt::Key_F8: return "f8";
    case Qt::Key_F9: return "f9";
    case Qt::Key_F10: return "f10";
    case Qt::Key_F11: return "f11";
    case Qt::Key_F12: return "f12";
    case Qt::Key_Print: return "print";
    case Qt::Key_ScrollLock: return "scroll";
    case Qt::Key_Pause: return "pause";
    default: return nullptr;
    }
}

void ZuvView::keyPressEvent(QKeyEvent *e) {
    // Modifiers alone are no key of their own here.
    if (modifier_key(e->key())) return;
    if (const char *name = key_name(e->key())) {
        Qt::KeyboardModifiers m = e->modifiers();
        // The prefixes come in this fixed order, so Control, Shift and F5 give "ctrl-shift-f5".
        key.clear();
        if (m & Qt::ControlModifier) key += "ctrl-";
        if (m & Qt::AltModifier) key += "command-";
        if (m & Qt::MetaModifier) key += "option-";
        if (m & Qt::ShiftModifier) key += "shift-";
        key += name;
        return;
    }
    QByteArray bytes = e->text().toUtf8();
    // With Control held a letter arrives as a control byte, which would read
    // as one of the named keys (Control-A as "home"): report the letter.
    if ((bytes.isEmpty() || static_cast<unsigned char>(bytes[0]) < 32) && e->key() >= 0x20 &&
        e->key() < 0x7f) {
        char ch = char(e->key());
        // Qt's key codes for letters are the capitals, so Control-A without Shift is lowered to
        // "a".
        if (ch >= 'A' && ch <= 'Z' && !(e->modifiers() & Qt::ShiftModifier)) ch = char(ch - 'A' + 'a');
        bytes = QByteArray(1, ch);
    }
    // A key with neither name nor text leaves the previous key in place.
    if (bytes.isEmpty()) return;
    key.assign(bytes.constData(), size_t(bytes.size()));
}

void ZuvView::keyReleaseEvent(QKeyEvent *e) {
    // A held key sends repeated releases, which would make it seem let go again and again.
    if (e->isAutoRepeat() || modifier_key(e->key())) return;
    key.clear();
}

void ZuvView::dragEnterEvent(QDragEnterEvent *e) {
    if (drop_zone && e->mimeData()->hasUrls()) e->acceptProposedAction();
    else e->ignore();
}

void ZuvView::dragMoveEvent(QDragMoveEvent *e) {
    if (drop_zone && e->mimeData()->hasUrls()) e->acceptProposedAction();
    else e->ignore();
}

void ZuvView::dropEvent(QDropEvent *e) {
    ZuvWindow *w = window_of(this);
    if (!drop_zone || !w || !e->mimeData()->hasUrls()) {
        e->ignore();
        return;
    }
    std::string events, name = objectName().toStdString();
    for (const QUrl &u : e->mimeData()->urls()) {
        QString path = u.isLocalFile() ? u.toLocalFile() : u.toString();
        // A view named pic that receives /tmp/a.txt stores "pic:_Dropped:/tmp/a.txt|", with one
        // such entry for each URL.
        events += name + ":_Dropped:" + path.toStdString() + "|";
    }
    // The newest drop replaces drops the program has not collected yet.
    w->drop_events = events;
    e->acceptProposedAction();
}

// ---- ZuvBox ----------------------------------------------------------------

ZuvBox::ZuvBox(const QRect &frame, QWidget *parent) : QFrame(parent) {
    setObjectName("bbox");
    setGeometry(frame);
}

void ZuvBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QFontMetrics fm(font());
    int label_h = label.isEmpty() ? 0 : fm.height();
    // The top edge runs through the middle of the label: a label 16 high puts it at 8.
    int top = label_h / 2;
    QRect r = rect().adjusted(0, top, -1, -1);
    QColor dark = palette().color(QPalette::Mid), light = palette().color(QPalette::Light);
    if (border == 1) {
        p.setPen(dark);
        p.drawRect(r);
    } else if (border == 2) {
        p.setPen(dark);
        // The two rectangles are offset by one pixel, giving an etched line; the light one comes
        // second and wins where they cross.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(light);
        p.drawRect(r.adjusted(1, 1, 0, 0));
    }
    if (!label.isEmpty()) {
        int w = fm.horizontalAdvance(label);
        QRect lr(8, 0, w + 4, label_h);
        // Filled after the frame is drawn, to cut a gap in the top edge behind the label, 2 pixels
        // wider than the text on either side.
        p.fillRect(lr, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(lr, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
}

void ZuvBox::resizeEvent(QResizeEvent *) { follow_children(this); }
