// Image files: loading (BITMAP IMAGE, DRAW IMAGE, picture buttons) and
// drawing them on views, bitmaps and canvases.
#include "gui/graphics/bitmap.h"

#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

QImage load_image(const char *file, int *status) {
    int dummy;
    if (!status) status = &dummy;
    QString name = QString::fromUtf8(file ? file : "");
    QFile f;
    bool opened = false;
    if (!name.startsWith('/')) {
        QString dir = QCoreApplication::applicationDirPath();
        if (!dir.isEmpty() && !name.isEmpty()) {
            f.setFileName(dir + "/" + name);
            opened = f.open(QIODevice::ReadOnly);
        }
    }
    if (!opened) {
        f.setFileName(name);
        opened = !name.isEmpty() && f.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        *status = 1;
        return QImage();
    }
    // The reader decides by the contents, not by the file's name. A
    // picture may be as large as a bitmap (2^26 pixels of 4 bytes).
    QImageReader::setAllocationLimit(256);
    QImageReader reader(&f);
    QImage img = reader.read();
    if (img.isNull()) {
        *status = 3;
        return QImage();
    }
    *status = 0;
    return img;
}

ZUV_FUNCTION(fBITMAPLOAD) {
    int status = 0;
    QImage img = load_image(arg_s(c, 0), &status);
    c.number = status;
    if (status) return;
    auto b = std::make_unique<ZuvBitmap>();
    b->image = img.convertToFormat(QImage::Format_ARGB32);
    if (b->image.isNull()) {
        c.number = 3;
        return;
    }
    b->name = arg_s(c, 1);
    b->font.font = plain_font();
    bitmap_list().push_back(std::move(b));
}

// Draws a loaded image at a point or scaled into a rectangle; the status
// of the loading is the result.
static void draw_image(gui_call &c, const QImage &img, bool rect, double x1, double y1, double x2, double y2,
                       const char *target) {
    c.number = 0;
    if (ZuvView *v = registered_view(target)) {
        if (!window_of(v)) return gui_error(c, "Unable to lock window");
        v->add_image(img, rect, x1, y1, x2, y2);
        v->invalidate(rect ? be_rect(x1, y1, x2, y2) : be_rect(x1, y1, x1 + img.width(), y1 + img.height()));
        return;
    }
    ZuvBitmapView *canvas = nullptr;
    ZuvBitmap *b = direct_target(c, target, &canvas);
    if (gui_failed(c)) return;
    if (!b) return gui_type_error(c, target, "VIEW, BITMAP or CANVAS");
    compose(*b, img, rect ? be_rect(x1, y1, x2, y2) : picture_rect(x1, y1, img), true);
    if (canvas) canvas->update();
}

ZUV_FUNCTION(fCREATEIMAGE) {
    int status = 0;
    QImage img = load_image(arg_s(c, 0), &status);
    if (status) {
        c.number = status;
        return;
    }
    draw_image(c, img, false, arg_n(c, 0), arg_n(c, 1), 0, 0, arg_s(c, 1));
}

ZUV_FUNCTION(fCREATEIMAGE2) {
    int status = 0;
    QImage img = load_image(arg_s(c, 0), &status);
    if (status) {
        c.number = status;
        return;
    }
    double x1 = arg_n(c, 0), y1 = arg_n(c, 1), x2 = arg_n(c, 2), y2 = arg_n(c, 3);
    // Width and height as the image's bounds measure them (one less than
    // the pixel counts).
    double w = img.width() - 1, h = img.height() - 1;
    if (x2 == -1 && y2 == -1) {
        x1 = 0;
        y1 = 0;
        x2 = w;
        y2 = h;
    } else if (x2 == -1) {
        // The width follows the height; a one-pixel-high image keeps its width.
        x2 = h > 0 ? x1 + w * (y2 - y1) / h : x1 + w;
    } else if (y2 == -1) {
        y2 = w > 0 ? y1 + h * (x2 - x1) / w : y1 + h;
    }
    draw_image(c, img, true, x1, y1, x2, y2, arg_s(c, 1));
}
