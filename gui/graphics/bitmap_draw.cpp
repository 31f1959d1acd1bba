// Drawing into bitmaps and canvases: the drawing statements' records are
// drawn at once on the bitmap; DRAW BITMAP draws one bitmap on a view,
// bitmap or canvas.
#include "gui/graphics/bitmap.h"

#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <cstdint>
#include <cstring>

void begin_paint(QPainter &p, ZuvBitmap &b) {
    p.begin(&b.image);
    p.setCompositionMode(b.alpha_mode ? QPainter::CompositionMode_SourceOver
                                      : QPainter::CompositionMode_Source);
    p.setFont(b.font.font);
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
    case record_kind::probe: return true; // only asked whether there is one
    case record_kind::high_colour:
    case record_kind::low_colour: {
        QColor colour(r.red, r.green, r.blue, r.alpha);
        (r.kind == record_kind::high_colour ? b->high : b->low) = colour;
        b->alpha_mode = r.alpha != 255;
        return true;
    }
    case record_kind::font:
        if (font) b->font = *font;
        return true;
    default: break;
    }
    // The record is painted with the bitmap's colours and font. Copied text
    // has no translucent edges (they would show as solid colour on a canvas,
    // which ignores alpha).
    paint_state st;
    st.high = b->high;
    st.low = b->low;
    st.font = b->font;
    st.smooth_text = b->alpha_mode;
    DrawRecord one = r; // its text, if any, is the only one beside it
    one.aux = 0;
    const record_data data{std::span<const QString>(text, text ? 1 : 0), {}, {}, false};
    QPainter p;
    begin_paint(p, *b);
    paint_records(p, std::span<const DrawRecord>(&one, 1), data, st);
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
