// Bitmaps: BITMAP, BITMAP GET (a part of a bitmap or canvas, width and
// height), BITMAP COLOUR, BITMAP REMOVE and SCREENSHOT.
#include "gui/graphics/bitmap.h"

#include "engine/function_codes.h"
#include "gui/qt/gui.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QtEndian>
#include <cmath>
#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "BITMAP COLOUR reads the bytes of ARGB32 pixels as blue, green, red");

// Limits of one bitmap: a side fits the 16-bit sizes of TGA files, and the
// pixels (4 bytes each) stay far below what the machine can hold, since
// the memory is filled at once.
static constexpr int MAX_SIDE = 32767;
static constexpr long long MAX_PIXELS = 1LL << 26;

std::unique_ptr<ZuvBitmap> make_bitmap(int w, int h, const char *name) {
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE || (long long)w * h > MAX_PIXELS) return nullptr;
    auto b = std::make_unique<ZuvBitmap>();
    b->image = QImage(w, h, QImage::Format_ARGB32);
    if (b->image.isNull()) return nullptr;
    b->image.fill(QColor(255, 255, 255, 0));
    b->name = name ? name : "";
    b->font.font = plain_font();
    return b;
}

std::vector<std::unique_ptr<ZuvBitmap>> &bitmap_list() {
    static std::vector<std::unique_ptr<ZuvBitmap>> list;
    return list;
}

ZuvBitmap *find_bitmap(const char *name) {
    for (auto &b : bitmap_list())
        if (b->name == name) return b.get();
    return nullptr;
}

// A size from a number: NaN and out-of-range values become 0 (no bitmap).
static int side(double v) {
    if (!(v == v) || v < 0 || v > MAX_SIDE + 1.0) return 0;
    return int(v);
}

ZUV_METHOD(BITMAP) {
    auto b = make_bitmap(side(arg_n(c, 0)), side(arg_n(c, 1)), arg_s(c, 0));
    if (!b) return gui_error(c, "Out of bounds");
    bitmap_list().push_back(std::move(b));
}

ZUV_METHOD(BITMAPGET) {
    const char *id = arg_s(c, 0), *source = arg_s(c, 1);
    const QImage *from = nullptr;
    if (ZuvBitmap *b = find_bitmap(source)) {
        from = &b->image;
    } else if (ZuvBitmapView *cv = find_canvas(source)) {
        if (!window_of(cv)) return gui_error(c, "Unable to lock window");
        from = &cv->GetBitmap()->image;
    } else {
        return gui_type_error(c, source, "BITMAP or CANVAS");
    }
    double x1 = arg_n(c, 0), y1 = arg_n(c, 1), x2 = arg_n(c, 2), y2 = arg_n(c, 3);
    double right = from->width() - 1, bottom = from->height() - 1;
    // Written so that NaN fails too.
    auto inside = [](double v, double edge) { return v >= 0 && v <= edge; };
    if (!inside(x1, right) || !inside(x2, right) || !inside(y1, bottom) || !inside(y2, bottom) || x2 < x1 ||
        y2 < y1)
        return gui_error(c, "Out of bounds");
    int left = int(x1), top = int(y1);
    int w = int(x2 - x1) + 1, h = int(y2 - y1) + 1;
    w = std::min(w, from->width() - left);
    h = std::min(h, from->height() - top);
    auto b = make_bitmap(w, h, id);
    if (!b) return gui_error(c, "Out of bounds");
    // Every pixel of the new bitmap's bounds comes from the source, the
    // right and bottom edges included.
    for (int r = 0; r < h; r++)
        std::memcpy(b->image.scanLine(r), from->constScanLine(top + r) + size_t(left) * 4, size_t(w) * 4);
    bitmap_list().push_back(std::move(b));
}

ZUV_FUNCTION(fBITMAPGETNUM) {
    const char *id = arg_s(c, 0), *option = arg_s(c, 1);
    int which = ifind(option, "height") ? 1 : ifind(option, "width") ? 0 : -1;
    if (which < 0) return gui_error(c, "Unknown option");
    ZuvBitmap *b = find_bitmap(id);
    if (!b) return gui_type_error(c, id, "BITMAP");
    c.number = which ? b->image.height() : b->image.width();
}

ZUV_FUNCTION(fBITMAPCOLOR) {
    const char *id = arg_s(c, 0), *option = arg_s(c, 1);
    int byte = ifind(option, "red") ? 0 : ifind(option, "green") ? 1 : ifind(option, "blue") ? 2 : -1;
    if (byte < 0) return gui_error(c, "Unknown Option");
    ZuvBitmap *b = find_bitmap(id);
    if (!b) return gui_type_error(c, id, "BITMAP");
    int x = arg_i(c, 0), y = arg_i(c, 1);
    c.number = 0;
    if (x < 0 || y < 0 || x >= b->image.width() || y >= b->image.height()) return;
    // The byte in memory order: "red" reads the first byte, which is blue.
    c.number = b->image.constScanLine(y)[size_t(x) * 4 + size_t(byte)];
}

ZUV_METHOD(BITMAPREMOVE) {
    const char *id = arg_s(c, 0);
    auto &list = bitmap_list();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->name != id) continue;
        list.erase(it);
        return;
    }
    gui_type_error(c, id, "BITMAP");
}

ZUV_METHOD(SCREENSHOT) {
    double dw = arg_n(c, 2) - arg_n(c, 0), dh = arg_n(c, 3) - arg_n(c, 1);
    auto b = make_bitmap(side(dw), side(dh), arg_s(c, 0));
    if (!b) return gui_error(c, "Out of bounds");
    int w = b->image.width(), h = b->image.height();
    // Let pending repaints reach the screen first.
    QCoreApplication::processEvents();
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        QImage shot = s->grabWindow(0, arg_i(c, 0), arg_i(c, 1), w, h).toImage();
        if (!shot.isNull()) {
            shot = shot.convertToFormat(QImage::Format_ARGB32);
            QPainter p(&b->image);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(0, 0), shot);
        }
    }
    bitmap_list().push_back(std::move(b));
}
