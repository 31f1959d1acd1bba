// Off-screen bitmaps, canvases and image files. A bitmap is a picture in
// memory with one drawing view of its own name; a canvas is a view in a
// window that shows a bitmap of its own. Neither is in the view registry:
// they live in the two lists below, searched by name in creation order.
#pragma once

#include "gui/graphics/mouse.h"
#include "gui/graphics/view.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

struct gui_call;

// A picture and the state of the view that draws into it. The image is
// Format_ARGB32, not premultiplied: in memory each pixel is blue, green,
// red, alpha, which BITMAP COLOUR reads byte by byte.
struct ZuvBitmap {
    QImage image;
    std::string name;
    QColor high{0, 0, 0}, low{255, 255, 255};
    ZuvFont font;
    bool alpha_mode = false; // blend (set by a translucent high or low colour) or copy
};

// A new bitmap of w by h pixels, every pixel transparent white; null when
// the size is not positive or too big to allocate.
std::unique_ptr<ZuvBitmap> make_bitmap(int w, int h, const char *name);
// The bitmap list (owned here).
std::vector<std::unique_ptr<ZuvBitmap>> &bitmap_list();
ZuvBitmap *find_bitmap(const char *name);

// A canvas: a view showing its own backing bitmap (whose view is named
// "canvas"), with the mouse state of a ZuvView.
class ZuvBitmapView : public ZuvMouseWidget {
public:
    ZuvBitmapView(const QRect &frame, const char *name, QWidget *parent);
    ~ZuvBitmapView() override;
    ZuvBitmap *GetBitmap() { return &backing; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    ZuvBitmap backing;
};

// The canvas list (not owned: canvases belong to their windows).
std::vector<ZuvBitmapView *> &canvas_list();
ZuvBitmapView *find_canvas(const char *name);

// The bitmap a direct drawing goes to: a bitmap of that name, else a
// canvas's backing bitmap (its window must be ours: else the error
// "Unable to lock window" and null with *canvas set). *canvas is set for a canvas.
ZuvBitmap *direct_target(gui_call &c, const char *name, ZuvBitmapView **canvas);

// A painter on a bitmap with its drawing mode.
void begin_paint(QPainter &p, ZuvBitmap &b);

// Draws a picture on a bitmap at a rectangle (both edges included),
// scaled nearest-neighbour. Blending leaves pixels under fully transparent
// source pixels as they are, transparent colours included, which the
// toolkit's painter would not; copying replaces them.
void compose(ZuvBitmap &b, const QImage &picture, const QRect &at, bool blend);
// The rectangle of a picture drawn unscaled at a point.
QRect picture_rect(double x, double y, const QImage &picture);

// Loads an image file: a relative name is looked up first in the
// program's own directory, then in the current one. status: 0 loaded,
// 1 the file cannot be opened, 3 it is no image this system can read.
QImage load_image(const char *file, int *status);
