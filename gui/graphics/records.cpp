// The one painting routine of drawing records, and its brushes and texts.
#include "gui/graphics/records.h"

#include "gui/qt/gui.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstring>

// Paints a run of drawing records, in order, on a painter. Colour and font records only change the
// paint_state that later records read, so order matters, and a caller can paint a list in portions
// by passing the same state again. Shapes are drawn with a brush made from their 8 by 8 pattern
// and the current high and low colours; texts, fonts and images are looked up by index in the
// lists beside the records.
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
    // A row of 0x81 passes the mask at x = 0 and x = 7 only, so those two pixels are high.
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
    // Qt turns clockwise for positive angles, while the font's angle is counter-clockwise.
    p.rotate(-f.rotation);
    double s = f.shear;
    // The clamp keeps the tangent away from zero at 0 and 180 degrees and limits the slant to one
    // pixel sideways per pixel of height.
    if (s < 45) s = 45;
    if (s > 135) s = 135;
    // At 45 degrees k is -1: a point 10 above the baseline (y = -10) moves 10 to the right. At 135
    // it moves 10 to the left.
    double k = -1.0 / std::tan(s * M_PI / 180.0);
    p.setTransform(QTransform(1, 0, k, 1, 0, 0), true);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// Gives null for an index outside the list, including the default aux of -1; the caller then skips
// the record.
template <class T> static const T *item(std::span<const T> list, int i) {
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

void paint_records(QPainter &p, std::span<const DrawRecord> records, const record_data &data,
                   paint_state &st) {
    QColor &h = st.high, &l = st.low;
    ZuvFont &font = st.font;
    p.setFont(font.font);
    // The brush of the last pattern and colours, kept while they repeat.
    const unsigned char *last_pattern = nullptr;
    QColor brush_high, brush_low;
    QBrush brush;
    // last_pattern points into the records instead of copying them, so the list must not change
    // while it is painted. The colours are compared too, because a colour record between two
    // shapes makes the old brush wrong.
    auto brush_of = [&](const DrawRecord &r) -> const QBrush & {
        if (!last_pattern || std::memcmp(last_pattern, r.pattern, 8) != 0 || brush_high != h ||
            brush_low != l) {
            brush = pattern_brush(r.pattern, h, l);
            last_pattern = r.pattern;
            brush_high = h;
            brush_low = l;
        }
        return brush;
    };
    bool &smooth = st.smooth;
    // antialias below calls the painter only on a change, so a new painter must first match the
    // carried flag.
    p.setRenderHint(QPainter::Antialiasing, smooth);
    auto antialias = [&](bool on) {
        if (on != smooth) p.setRenderHint(QPainter::Antialiasing, smooth = on);
    };
    for (const DrawRecord &r : records) {
        switch (r.kind) {
        case record_kind::text:
            antialias(false);
            if (st.smooth_text) p.setRenderHint(QPainter::TextAntialiasing, *st.smooth_text);
            p.setPen(h);
            if (const QString *text = item(data.texts, r.aux)) draw_text(p, QPointF(r.x1, r.y1), *text, font);
            break;
        case record_kind::line:
            antialias(false);
            // Width 0 is a cosmetic pen, one pixel wide under any scaling; the width 1 of ellipses
            // and curves scales with the painter.
            p.setPen(QPen(brush_of(r), 0));
            p.drawLine(QPointF(r.x1, r.y1), QPointF(r.x2, r.y2));
            break;
        case record_kind::ellipse:
            antialias(true);
            p.setPen(QPen(brush_of(r), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(r.x1, r.y1), r.x2, r.y2);
            break;
        case record_kind::filled_ellipse:
            antialias(true);
            p.setPen(Qt::NoPen);
            p.setBrush(brush_of(r));
            p.drawEllipse(QPointF(r.x1, r.y1), r.x2, r.y2);
            break;
        case record_kind::rect:
            antialias(false);
            p.setPen(QPen(brush_of(r), 0));
            p.setBrush(Qt::NoBrush);
            // From 10 to 20 the width is 10, and the outline covers columns 10 through 20, as
            // drawRect reaches one pixel further than the size.
            p.drawRect(QRect(int(r.x1), int(r.y1), int(r.x2 - r.x1), int(r.y2 - r.y1)));
            break;
        case record_kind::filled_rect: p.fillRect(be_rect(r.x1, r.y1, r.x2, r.y2), brush_of(r)); break;
        // The painter needs no call here: later records read the colours when they set their pen
        // or brush.
        case record_kind::high_colour: h = QColor(r.red, r.green, r.blue, r.alpha); break;
        case record_kind::low_colour: l = QColor(r.red, r.green, r.blue, r.alpha); break;
        case record_kind::curve:
        case record_kind::filled_curve: {
            antialias(true);
            QPainterPath path(QPointF(r.x1, r.y1));
            path.cubicTo(QPointF(r.x2, r.y2), QPointF(r.x3, r.y3), QPointF(r.x4, r.y4));
            if (r.kind == record_kind::curve) {
                p.strokePath(path, QPen(brush_of(r), 1));
            } else {
                // Closes the shape with a straight line from the curve's end back to its start.
                path.closeSubpath();
                p.fillPath(path, brush_of(r));
            }
            break;
        }
        case record_kind::picture:
        case record_kind::scaled_picture:
            if (const QImage *image = item(data.images, r.aux)) {
                // Saved so that the composition mode and scaling hint do not reach later records.
                p.save();
                p.setCompositionMode(data.copy_pictures ? QPainter::CompositionMode_Source
                                                        : QPainter::CompositionMode_SourceOver);
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                if (r.kind == record_kind::picture) p.drawImage(QPointF(r.x1, r.y1), *image);
                else p.drawImage(be_rect(r.x1, r.y1, r.x2, r.y2), *image);
                p.restore();
            }
            break;
        case record_kind::font:
            if (const ZuvFont *f = item(data.fonts, r.aux)) {
                font = *f;
                p.setFont(font.font);
            }
            break;
        case record_kind::probe: break;
        }
    }
}
