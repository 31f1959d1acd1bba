// Drawing into bitmaps and canvases: the drawing statements' records are
// drawn at once on the bitmap; DRAW BITMAP draws one bitmap on a view,
// bitmap or canvas.
#include "gui/graphics/bitmap.h"

#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QPainterPath>
#include <cstdint>
#include <cstring>

void begin_paint(QPainter &p, ZuvBitmap &b) {
    p.begin(&b.image);
    p.setCompositionMode(b.alpha_mode ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    p.setFont(b.font.font);
}

void paint_record(QPainter &p, ZuvBitmap &b, const DrawRecord &r, const QString *text) {
    const QColor &h = b.high, &l = b.low;
    switch (r.kind) {
    case 0:
        if (!text) break;
        p.setRenderHint(QPainter::Antialiasing, false);
        // Copied text has no translucent edges (they would show as solid
        // colour on a canvas, which ignores alpha).
        p.setRenderHint(QPainter::TextAntialiasing, b.alpha_mode);
        p.setPen(h);
        draw_text(p, QPointF(r.x1, r.y1), *text, b.font);
        break;
    case 1:
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(pattern_brush(r.pattern, h, l), 0));
        p.drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
        break;
    case 2:
    case 3:
        p.setRenderHint(QPainter::Antialiasing, true);
        if (r.kind == 2) {
            p.setPen(QPen(pattern_brush(r.pattern, h, l), 1));
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(pattern_brush(r.pattern, h, l));
        }
        p.drawEllipse(QPointF(r.x1, r.y1), r.x2, r.y2);
        break;
    case 4:
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(pattern_brush(r.pattern, h, l), 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(int(r.x1), int(r.y1), int(r.x2 - r.x1), int(r.y2 - r.y1)));
        break;
    case 5:
        p.fillRect(be_rect(r.x1, r.y1, r.x2, r.y2), pattern_brush(r.pattern, h, l));
        break;
    case 8:
    case 9: {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path(QPointF(r.x1, r.y1));
        path.cubicTo(QPointF(r.x2, r.y2), QPointF(r.x3, r.y3), QPointF(r.x4, r.y4));
        if (r.kind == 8) {
            p.strokePath(path, QPen(pattern_brush(r.pattern, h, l), 1));
        } else {
            path.closeSubpath();
            p.fillPath(path, pattern_brush(r.pattern, h, l));
        }
        break;
    }
    default: break;
    }
}

QRect picture_rect(double x, double y, const QImage &picture) {
    QRect at = be_rect(x, y, x, y);
    at.setSize(picture.size());
    return at;
}

void compose(ZuvBitmap &b, const QImage &picture, const QRect &at, bool blend) {
    QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QImage &dst = b.image;
    if (src.isNull() || dst.isNull() || at.width() < 1 || at.height() < 1) return;
    QRect clip = at & dst.rect();
    const long long sw = src.width(), sh = src.height(), tw = at.width(), th = at.height();
    for (int y = clip.top(); y <= clip.bottom(); y++) {
        // Each pixel takes the source pixel under its centre, as the views' replay does.
        const uint8_t *srow = src.constScanLine(int((2 * (y - at.top()) + 1) * sh / (2 * th)));
        uint8_t *d = dst.scanLine(y) + size_t(clip.left()) * 4;
        for (int x = clip.left(); x <= clip.right(); x++, d += 4) {
            const uint8_t *s = srow + size_t((2 * (x - at.left()) + 1) * sw / (2 * tw)) * 4;
            int sa = s[3];
            if (!blend || sa == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            if (sa == 0) continue;
            // Source over destination, colours not premultiplied.
            double as = sa / 255.0, ad = d[3] / 255.0 * (1 - as), ao = as + ad;
            for (int k = 0; k < 3; k++) d[k] = uint8_t((s[k] * as + d[k] * ad) / ao + 0.5);
            d[3] = uint8_t(ao * 255 + 0.5);
        }
    }
}

// The drawing statements' way into bitmaps and canvases (see view.h).
static bool direct_draw(gui_call &c, const char *target, const DrawRecord &r, const QString *text,
                        const ZuvFont *font) {
    ZuvBitmapView *canvas = nullptr;
    ZuvBitmap *b = direct_target(c, target, &canvas);
    if (!b) return canvas != nullptr; // a canvas in no window of ours: reported
    switch (r.kind) {
    case -1: return true;             // only asked whether there is one
    case 6:
    case 7: {
        QColor colour(r.red, r.green, r.blue, r.alpha);
        (r.kind == 6 ? b->high : b->low) = colour;
        b->alpha_mode = r.alpha != 255;
        return true;
    }
    case 12:
        if (font) b->font = *font;
        return true;
    default: break;
    }
    QPainter p;
    begin_paint(p, *b);
    paint_record(p, *b, r, text);
    p.end();
    if (canvas) canvas->update();
    return true;
}

namespace {
struct draw_hook {
    draw_hook() { gui_direct_draw = direct_draw; }
};
const draw_hook install;
} // namespace

// ---- DRAW BITMAP -----------------------------------------------------------

static void draw_bitmap(gui_call &c, bool rect, int first_string) {
    const char *name = arg_s(c, first_string), *mode = arg_s(c, first_string + 1),
               *target = arg_s(c, first_string + 2);
    bool blend;
    if (ifind(mode, "copy")) blend = false;
    else if (ifind(mode, "alpha")) blend = true;
    else return gui_error(c, "Unknown option");
    ZuvBitmap *src = find_bitmap(name);
    if (!src) return gui_type_error(c, name, "BITMAP");
    double x1 = arg_n(c, 0), y1 = arg_n(c, 1);
    double x2 = rect ? arg_n(c, 2) : 0, y2 = rect ? arg_n(c, 3) : 0;
    if (ZuvView *v = registered_view(target)) {
        if (!window_of(v)) return gui_error(c, "Unable to lock window");
        // The view keeps its own copy: removing the bitmap leaves the drawing.
        v->add_image(src->image.copy(), rect, x1, y1, x2, y2);
        v->update();
        return;
    }
    ZuvBitmapView *canvas = nullptr;
    ZuvBitmap *b = direct_target(c, target, &canvas);
    if (gui_failed(c)) return;
    if (!b) return gui_type_error(c, target, "VIEW, BITMAP or CANVAS");
    QImage picture = src->image.copy(); // a bitmap may be drawn into itself
    compose(*b, picture, rect ? be_rect(x1, y1, x2, y2) : picture_rect(x1, y1, picture), blend);
    if (canvas) canvas->update();
}

ZUV_METHOD(BITMAPDRAW) { draw_bitmap(c, false, 0); }
ZUV_METHOD(BITMAPDRAW2) { draw_bitmap(c, true, 0); }
