// Bitmaps of icons: BITMAP GET with a size and a file, and BITMAP GET with
// the options "Path" and "Mime". Without an icon theme (a headless run)
// an icon can be missing; the bitmap then stays transparent white.
#include "gui/graphics/bitmap.h"

#include "gui/qt/gui.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>

static QIcon file_icon(const QString &path) {
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return QIcon();
    QFileIconProvider provider;
    return provider.icon(info);
}

static QIcon mime_icon(const QString &type) {
    QMimeDatabase db;
    QMimeType mime = db.mimeTypeForName(type);
    if (!mime.isValid()) return QIcon();
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
}

// A new transparent-white bitmap of size by size with the icon drawn
// scaled into it, appended to the list.
static void icon_bitmap(gui_call &c, const QIcon &icon, int size, const char *id) {
    auto b = make_bitmap(size, size, id);
    if (!b) return gui_error(c, "Out of bounds");
    if (!icon.isNull()) {
        QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        icon.paint(&p, QRect(0, 0, size, size));
        p.end();
        compose(*b, picture, picture.rect(), true);
    }
    bitmap_list().push_back(std::move(b));
}

ZUV_METHOD(BITMAPGET2) {
    double n = arg_n(c, 0);
    int size = n == n && n >= 1 && n <= 32767 ? int(n) : 0;
    icon_bitmap(c, file_icon(arg_q(c, 1)), size, arg_s(c, 0));
}

ZUV_METHOD(BITMAPGETICON) {
    const char *id = arg_s(c, 0), *option = arg_s(c, 1);
    if (ifind(option, "Path")) return icon_bitmap(c, file_icon(arg_q(c, 2)), 32, id);
    if (ifind(option, "Mime"))
        return icon_bitmap(c, mime_icon(arg_q(c, 2)), ifind(option, "Mime32") ? 32 : 16, id);
    gui_error(c, "Unknown option");
}
