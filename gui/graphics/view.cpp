// ZuvView: retained drawing, mouse and key state, drop zone; ZuvBox.
#include "gui/graphics/view.h"

#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QScreen>
#include <QUrl>
#include <cmath>
#include <cstring>

ZuvView::ZuvView(const QRect &frame, const char *name, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::fromUtf8(name ? name : ""));
    setGeometry(frame);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    view_color = low = panel_color();
    high = QColor(0, 0, 0);
    current_font.font = plain_font();
    add_colour(6, high);
    add_colour(7, low);
}

ZuvView::~ZuvView() = default;

void ZuvView::add_text(double x, double y, const QString &text) {
    DrawRecord r;
    r.kind = 0;
    r.x1 = x;
    r.y1 = y;
    r.aux = int(texts.size());
    texts.push_back(text);
    records.push_back(r);
}

void ZuvView::add_font(const ZuvFont &f) {
    DrawRecord r;
    r.kind = 12;
    r.aux = int(fonts.size());
    fonts.push_back(f);
    records.push_back(r);
    current_font = f;
}

void ZuvView::add_colour(int kind, const QColor &c) {
    DrawRecord r;
    r.kind = kind;
    r.red = c.red();
    r.green = c.green();
    r.blue = c.blue();
    r.alpha = c.alpha();
    records.push_back(r);
    (kind == 6 ? high : low) = c;
}

void ZuvView::flush() {
    records.clear();
    texts.clear();
    fonts.clear();
    images.clear();
    QColor l = low, h = high;
    l.setAlpha(gui ? gui->alpha : 255);
    h.setAlpha(gui ? gui->alpha : 255);
    add_colour(7, l);
    add_colour(6, h);
    add_font(current_font);
    dirty = 0;
    cache_valid = false;
    update();
}

void ZuvView::invalidate(const QRect &r) {
    // Many small updates would make the toolkit merge a huge region; after
    // a few the whole view is repainted once instead.
    if (dirty < 0) return;
    if (++dirty <= 32) update(r.adjusted(-2, -2, 2, 2));
    else {
        dirty = -1;
        update();
    }
}

QBrush pattern_brush(const unsigned char pattern[8], const QColor &high, const QColor &low) {
    bool all_high = true, all_low = true;
    for (int i = 0; i < 8; i++) {
        all_high &= pattern[i] == 0xff;
        all_low &= pattern[i] == 0;
    }
    if (all_high) return QBrush(high);
    if (all_low) return QBrush(low);
    // One byte per row, the leftmost pixel in the highest bit; 1 is high.
    QImage img(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) img.setPixelColor(x, y, (pattern[y] & (0x80 >> x)) ? high : low);
    return QBrush(img);
}

void draw_text(QPainter &p, const QPointF &at, const QString &text, const ZuvFont &f) {
    if (f.rotation == 0 && f.shear == 90) {
        p.drawText(at, text);
        return;
    }
    p.save();
    p.translate(at);
    p.rotate(-f.rotation);
    double s = f.shear;
    if (s < 45) s = 45;
    if (s > 135) s = 135;
    double k = -1.0 / std::tan(s * M_PI / 180.0);
    p.setTransform(QTransform(1, 0, k, 1, 0, 0), true);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

ZuvView::replay_state ZuvView::initial_state() const {
    replay_state st;
    st.low = panel_color();
    st.font.font = plain_font();
    return st;
}

void ZuvView::replay(QPainter &p) {
    replay_state st = initial_state();
    replay(p, 0, records.size(), st);
}

void ZuvView::replay(QPainter &p, size_t from, size_t to, replay_state &st) {
    QColor &h = st.high, &l = st.low;
    ZuvFont &font = st.font;
    p.setFont(font.font);
    // The brush of the last pattern and colours, kept while they repeat.
    const unsigned char *last_pattern = nullptr;
    QColor brush_high, brush_low;
    QBrush brush;
    auto brush_of = [&](const DrawRecord &r) -> const QBrush & {
        if (!last_pattern || std::memcmp(last_pattern, r.pattern, 8) != 0 || brush_high != h || brush_low != l) {
            brush = pattern_brush(r.pattern, h, l);
            last_pattern = r.pattern;
            brush_high = h;
            brush_low = l;
        }
        return brush;
    };
    bool &smooth = st.smooth;
    p.setRenderHint(QPainter::Antialiasing, smooth);
    auto antialias = [&](bool on) {
        if (on != smooth) p.setRenderHint(QPainter::Antialiasing, smooth = on);
    };
    for (size_t i = from; i < to && i < records.size(); i++) {
        const DrawRecord &r = records[i];
        switch (r.kind) {
        case 0:
            antialias(false);
            p.setPen(h);
            if (r.aux >= 0 && r.aux < int(texts.size())) draw_text(p, QPointF(r.x1, r.y1), texts[size_t(r.aux)], font);
            break;
        case 1:
            antialias(false);
            p.setPen(QPen(brush_of(r), 0));
            p.drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
            break;
        case 2:
        case 3:
            antialias(true);
            if (r.kind == 2) {
                p.setPen(QPen(brush_of(r), 1));
                p.setBrush(Qt::NoBrush);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(brush_of(r));
            }
            p.drawEllipse(QPointF(r.x1, r.y1), r.x2, r.y2);
            break;
        case 4:
            antialias(false);
            p.setPen(QPen(brush_of(r), 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(int(r.x1), int(r.y1), int(r.x2 - r.x1), int(r.y2 - r.y1)));
            break;
        case 5:
            p.fillRect(be_rect(r.x1, r.y1, r.x2, r.y2), brush_of(r));
            break;
        case 6:
            h = QColor(r.red, r.green, r.blue, r.alpha);
            break;
        case 7:
            l = QColor(r.red, r.green, r.blue, r.alpha);
            break;
        case 8:
        case 9: {
            antialias(true);
            QPainterPath path(QPointF(r.x1, r.y1));
            path.cubicTo(QPointF(r.x2, r.y2), QPointF(r.x3, r.y3), QPointF(r.x4, r.y4));
            if (r.kind == 8) {
                p.strokePath(path, QPen(brush_of(r), 1));
            } else {
                path.closeSubpath();
                p.fillPath(path, brush_of(r));
            }
            break;
        }
        case 10:
        case 11:
            if (r.aux >= 0 && r.aux < int(images.size())) {
                p.save();
                p.setCompositionMode(printing ? QPainter::CompositionMode_Source : QPainter::CompositionMode_SourceOver);
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                if (r.kind == 10) p.drawImage(QPointF(r.x1, r.y1), images[size_t(r.aux)]);
                else p.drawImage(be_rect(r.x1, r.y1, r.x2, r.y2), images[size_t(r.aux)]);
                p.restore();
            }
            break;
        case 12:
            if (r.aux >= 0 && r.aux < int(fonts.size())) {
                font = fonts[size_t(r.aux)];
                p.setFont(font.font);
            }
            break;
        default: break;
        }
    }
}

void ZuvView::paintEvent(QPaintEvent *e) {
    dirty = 0;
    qreal dpr = devicePixelRatioF();
    QSize want = size() * dpr;
    if (!cache_valid || cache.width() < want.width() || cache.height() < want.height()) {
        // The picture is kept for more than the view shows, so that growing
        // the view does not replay every record: what lies outside is drawn
        // as the records come, as it would be drawn into a larger view.
        QSize room = want;
        if (cache_valid) room = room.expandedTo(cache.size() * 3 / 2);
        if (records.size() > 4096)
            if (QScreen *s = screen()) room = room.expandedTo(s->size() * dpr);
        cache = QImage(room, QImage::Format_ARGB32_Premultiplied);
        cache.setDevicePixelRatio(dpr);
        cache.fill(view_color);
        cache_state = initial_state();
        cached = 0;
        cache_valid = true;
    }
    if (cached < records.size()) {
        QPainter cp(&cache);
        replay(cp, cached, records.size(), cache_state);
        cached = records.size();
    }
    QPainter p(this);
    const QRect r = e->rect();
    p.drawImage(r, cache, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
}

void ZuvView::resizeEvent(QResizeEvent *) {
    // The kept picture stays valid: it does not depend on the view's size.
    follow_children(this);
}

void ZuvView::store_mouse(const QPointF &pos, Qt::MouseButtons buttons) {
    mouse_x = int(pos.x());
    mouse_y = int(pos.y());
    primary = (buttons & Qt::LeftButton) ? 1 : 0;
    tertiary = (buttons & Qt::MiddleButton) ? 1 : 0;
    secondary = (buttons & Qt::RightButton) ? 1 : 0;
}

void ZuvView::mousePressEvent(QMouseEvent *e) {
    store_mouse(e->position(), e->buttons());
    pressed |= e->button();
}
void ZuvView::mouseReleaseEvent(QMouseEvent *e) { store_mouse(e->position(), e->buttons()); }

void ZuvView::mouseMoveEvent(QMouseEvent *e) {
    store_mouse(e->position(), e->buttons());
    outside = rect().contains(e->position().toPoint()) ? 0 : 1;
}

void ZuvView::enterEvent(QEnterEvent *e) {
    outside = 0;
    store_mouse(e->position(), QGuiApplication::mouseButtons());
}

void ZuvView::leaveEvent(QEvent *) { outside = 1; }

static const char *key_name(int key) {
    switch (key) {
    case Qt::Key_Home: return "home";
    case Qt::Key_End: return "end";
    case Qt::Key_Insert: return "insert";
    case Qt::Key_Backspace: return "backspace";
    case Qt::Key_Tab: case Qt::Key_Backtab: return "tab";
    case Qt::Key_Return: case Qt::Key_Enter: return "enter";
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

static bool modifier_key(int key) {
    switch (key) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_Super_L:
    case Qt::Key_Super_R: return true;
    default: return false;
    }
}

void ZuvView::keyPressEvent(QKeyEvent *e) {
    // Modifiers alone are no key of their own here.
    if (modifier_key(e->key())) return;
    if (const char *name = key_name(e->key())) {
        Qt::KeyboardModifiers m = e->modifiers();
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
    if ((bytes.isEmpty() || static_cast<unsigned char>(bytes[0]) < 32) && e->key() >= 0x20 && e->key() < 0x7f) {
        char ch = char(e->key());
        if (ch >= 'A' && ch <= 'Z' && !(e->modifiers() & Qt::ShiftModifier)) ch = char(ch - 'A' + 'a');
        bytes = QByteArray(1, ch);
    }
    if (bytes.isEmpty()) return;
    key.assign(bytes.constData(), size_t(bytes.size()));
}

void ZuvView::keyReleaseEvent(QKeyEvent *e) {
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
    int top = label_h / 2;
    QRect r = rect().adjusted(0, top, -1, -1);
    QColor dark = palette().color(QPalette::Mid), light = palette().color(QPalette::Light);
    if (border == 1) {
        p.setPen(dark);
        p.drawRect(r);
    } else if (border == 2) {
        p.setPen(dark);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(light);
        p.drawRect(r.adjusted(1, 1, 0, 0));
    }
    if (!label.isEmpty()) {
        int w = fm.horizontalAdvance(label);
        QRect lr(8, 0, w + 4, label_h);
        p.fillRect(lr, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(lr, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
}

void ZuvBox::resizeEvent(QResizeEvent *) { follow_children(this); }
