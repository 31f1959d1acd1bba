// Drawing records, the kinds the drawing statements make, and the one
// routine that paints them: views replay their lists with it, bitmaps and
// canvases paint each record with it as it comes.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <optional>
#include <span>

class QPainter;
class QPointF;

// A font as the drawing statements know it: Qt's font plus the angles.
struct ZuvFont {
    QFont font;
    double rotation = 0; // degrees, counter-clockwise
    double shear = 90;   // degrees; 90 is upright
};

enum class record_kind {
    probe = -1, // no drawing: asks whether a bitmap or canvas exists
    text,       // texts[aux] at x1,y1 in the high colour and current font
    line,       // x1,y1 to x2,y2
    ellipse,    // centre x1,y1, radii x2,y2
    filled_ellipse,
    rect, // x1,y1 to x2,y2
    filled_rect,
    high_colour, // red, green, blue, alpha
    low_colour,
    curve, // a cubic from x1,y1 through x2,y2 and x3,y3 to x4,y4
    filled_curve,
    picture,        // images[aux] at x1,y1
    scaled_picture, // images[aux] into x1,y1 to x2,y2
    font,           // fonts[aux]
};

struct DrawRecord {
    record_kind kind = record_kind::text;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    int red = 0, green = 0, blue = 0, alpha = 255;
    unsigned char pattern[8] = {};
    int aux = -1; // index into the texts, fonts or images beside the records
};

// What records refer to by `aux`.
struct record_data {
    std::span<const QString> texts;
    std::span<const ZuvFont> fonts;
    std::span<const QImage> images;
    bool copy_pictures = false; // pictures replace what is under them instead of blending
};

// Painter state between records: what the colour and font records set.
struct paint_state {
    QColor high{0, 0, 0}, low;
    ZuvFont font;
    bool smooth = false;             // antialiasing as last set
    std::optional<bool> smooth_text; // text antialiasing to set; unset leaves the painter's own
};

// Paints the records on a painter, carrying the state along.
void paint_records(QPainter &p, std::span<const DrawRecord> records, const record_data &data,
                   paint_state &st);

// Paints a text with the rotation and shear of a drawing font.
void draw_text(QPainter &p, const QPointF &at, const QString &text, const ZuvFont &f);
// The brush of a pattern in the given colours (solid patterns short-cut).
QBrush pattern_brush(const unsigned char pattern[8], const QColor &high, const QColor &low);
