// BITMAP SAVE: writes a bitmap as PNG, JPEG, TGA, TIFF, PPM or BMP. The
// toolkit writes four of them; TGA and TIFF are written here, uncompressed
// with their alpha channel.
#include "gui/graphics/bitmap.h"

#include "engine/function_codes.h"
#include "gui/qt/gui.h"

#include <QFile>
#include <QImageWriter>
#include <cstdint>
#include <vector>

namespace {

void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

bool write_all(QFile &f, const std::vector<uint8_t> &bytes) {
    return f.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) ==
           qint64(bytes.size());
}

// 32-bit true colour, top row first; pixels are stored blue, green, red,
// alpha, the bitmap's own byte order.
bool write_tga(QFile &f, const QImage &img) {
    std::vector<uint8_t> head;
    head.push_back(0); // no image id
    head.push_back(0); // no colour map
    head.push_back(2); // uncompressed true colour
    for (int i = 0; i < 5; i++) head.push_back(0);
    put16(head, 0); // origin
    put16(head, 0);
    put16(head, uint32_t(img.width()));
    put16(head, uint32_t(img.height()));
    head.push_back(32);
    head.push_back(0x28); // 8 alpha bits, top-left origin
    if (!write_all(f, head)) return false;
    for (int y = 0; y < img.height(); y++) {
        qint64 n = qint64(img.width()) * 4;
        if (f.write(reinterpret_cast<const char *>(img.constScanLine(y)), n) != n) return false;
    }
    return true;
}

// Baseline TIFF, little endian: one strip of red, green, blue, alpha.
bool write_tiff(QFile &f, const QImage &img) {
    const uint32_t w = uint32_t(img.width()), h = uint32_t(img.height());
    const uint32_t data_size = w * h * 4;
    const int entries = 11;
    const uint32_t ifd = 8, ifd_size = 2 + entries * 12 + 4;
    const uint32_t bits = ifd + ifd_size, data = bits + 8;
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    put32(out, ifd);
    put16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put16(out, tag);
        put16(out, type);
        put32(out, count);
        if (type == 3 && count == 1) {
            put16(out, value);
            put16(out, 0);
        } else {
            put32(out, value);
        }
    };
    entry(256, 4, 1, w);         // width
    entry(257, 4, 1, h);         // height
    entry(258, 3, 4, bits);      // 8 bits per sample, four samples
    entry(259, 3, 1, 1);         // no compression
    entry(262, 3, 1, 2);         // RGB
    entry(273, 4, 1, data);      // strip offset
    entry(277, 3, 1, 4);         // samples per pixel
    entry(278, 4, 1, h);         // rows per strip
    entry(279, 4, 1, data_size); // strip size
    entry(284, 3, 1, 1);         // samples interleaved
    entry(338, 3, 1, 2);         // the fourth sample is (unassociated) alpha
    put32(out, 0);               // no further directory
    for (int i = 0; i < 4; i++) put16(out, 8);
    if (!write_all(f, out)) return false;
    std::vector<uint8_t> row(size_t(w) * 4);
    for (uint32_t y = 0; y < h; y++) {
        const uint8_t *p = img.constScanLine(int(y));
        for (uint32_t x = 0; x < w; x++) {
            row[x * 4] = p[x * 4 + 2];
            row[x * 4 + 1] = p[x * 4 + 1];
            row[x * 4 + 2] = p[x * 4];
            row[x * 4 + 3] = p[x * 4 + 3];
        }
        if (!write_all(f, row)) return false;
    }
    return true;
}

} // namespace

ZUV_FUNCTION(fBITMAPSAVE) {
    const char *id = arg_s(c, 0), *file = arg_s(c, 1), *type = arg_s(c, 2);
    static const char *const words[] = {"png", "jpg", "tga", "tiff", "ppm", "bmp"};
    int which = -1;
    for (int i = 0; i < 6 && which < 0; i++)
        if (ifind(type, words[i])) which = i;
    if (which < 0) return gui_error(c, "Unknown type");
    ZuvBitmap *b = find_bitmap(id);
    if (!b) return gui_type_error(c, id, "BITMAP");
    c.number = 1;
    QFile f(QString::fromUtf8(file));
    if (!*file || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    bool ok;
    if (which == 2) {
        ok = write_tga(f, b->image);
    } else if (which == 3) {
        ok = write_tiff(f, b->image);
    } else {
        static const char *const formats[] = {"PNG", "JPG", "", "", "PPM", "BMP"};
        QImageWriter writer(&f, formats[which]);
        // Formats without alpha get the colours as they are stored.
        ok = writer.write(which == 0 ? b->image : b->image.convertToFormat(QImage::Format_RGB32));
    }
    f.close();
    if (ok && f.error() == QFileDevice::NoError) c.number = 0;
}
