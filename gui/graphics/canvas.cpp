// Canvases: CANVAS, the view that shows its own bitmap, and what the
// drawing and mouse statements need to find one.
#include "gui/graphics/bitmap.h"

#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QPaintEvent>
#include <algorithm>

std::vector<ZuvBitmapView *> &canvas_list() {
    static std::vector<ZuvBitmapView *> list;
    return list;
}

ZuvBitmapView *find_canvas(const char *name) {
    QString n = QString::fromUtf8(name ? name : "");
    for (ZuvBitmapView *v : canvas_list())
        if (v->objectName() == n) return v;
    return nullptr;
}

static void forget_canvas(QWidget *w) {
    auto &list = canvas_list();
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

ZuvBitmapView::ZuvBitmapView(const QRect &frame, const char *name, QWidget *parent) : ZuvMouseWidget(parent) {
    setObjectName(QString::fromUtf8(name ? name : ""));
    setGeometry(frame);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The backing bitmap covers the frame, both edges included; it starts
    // transparent white, which shows as white.
    std::unique_ptr<ZuvBitmap> b =
        make_bitmap(std::max(frame.width(), 1), std::max(frame.height(), 1), "canvas");
    if (b) backing = std::move(*b);
    backing.name = "canvas";
    backing.font.font = plain_font();
}

ZuvBitmapView::~ZuvBitmapView() {
    forget_canvas(this);
    if (gui && gui->last_moved == this) gui->last_moved = nullptr;
}

void ZuvBitmapView::paintEvent(QPaintEvent *e) {
    // The bitmap is copied, not blended: transparent pixels show their colour.
    QRect r = e->rect() & backing.image.rect();
    QPainter p(this);
    if (r.isEmpty() || backing.image.isNull()) {
        p.fillRect(e->rect(), Qt::black);
        return;
    }
    p.drawImage(r.topLeft(), backing.image.copy(r).convertToFormat(QImage::Format_RGB32));
    // Beyond the bitmap (a canvas that grew with its window) the view colour shows.
    QRegion rest = QRegion(e->rect()) - QRegion(r);
    for (const QRect &x : rest) p.fillRect(x, Qt::black);
}

ZUV_METHOD(CANVAS) {
    ZuvView *parent = view_lookup(c, arg_s(c, 1));
    if (!parent) return;
    QRect frame = arg_rect(c, 0);
    if (frame.width() < 1 || frame.height() < 1 || frame.width() > 32767 || frame.height() > 32767)
        return gui_error(c, "Out of bounds");
    auto *v = new ZuvBitmapView(frame, arg_s(c, 0), parent);
    if (v->GetBitmap()->image.isNull()) {
        delete v;
        return gui_error(c, "Out of bounds");
    }
    static bool hooked = false;
    if (!hooked) removal_hooks.push_back(forget_canvas);
    hooked = true;
    set_follow(v, new_view_mode(window_of(parent)));
    v->show();
    canvas_list().push_back(v);
    parent->update(frame);
}

// ---- hooks of the drawing and mouse statements -----------------------------

ZuvBitmap *direct_target(gui_call &c, const char *name, ZuvBitmapView **canvas) {
    *canvas = nullptr;
    if (ZuvBitmap *b = find_bitmap(name)) return b;
    ZuvBitmapView *v = find_canvas(name);
    if (!v) return nullptr;
    *canvas = v;
    if (!window_of(v)) {
        gui_error(c, "Unable to lock window");
        return nullptr;
    }
    return v->GetBitmap();
}

static bool canvas_font(const char *target, ZuvFont &font) {
    ZuvBitmapView *v = find_canvas(target);
    if (!v) return false;
    font = v->GetBitmap()->font;
    return true;
}

static bool canvas_mouse(gui_call &c, const char *target, std::string &out) {
    ZuvBitmapView *v = find_canvas(target);
    if (!v) return false;
    if (!window_of(v)) {
        gui_error(c, "Unable to lock window");
        return true;
    }
    out += v->mouse.take_message();
    return true;
}

namespace {
struct canvas_hooks {
    canvas_hooks() {
        gui_canvas_font = canvas_font;
        gui_canvas_mouse = canvas_mouse;
    }
};
const canvas_hooks install;
} // namespace
