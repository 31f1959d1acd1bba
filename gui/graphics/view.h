// ZuvView: a container view that keeps its drawings as a list of records
// and replays them whenever it is painted; it also records the mouse and
// key state that MOUSE MESSAGE$, ISMOUSEIN and KEYBOARD MESSAGE$ report.
#pragma once

#include "gui/graphics/mouse.h"
#include "gui/graphics/records.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

class QPainter;

class ZuvView : public ZuvMouseWidget {
public:
    ZuvView(const QRect &frame, const char *name, QWidget *parent);
    ~ZuvView() override;

    // Drawing list. The texts, fonts and images of records live beside it.
    std::vector<DrawRecord> records;
    std::vector<QString> texts;
    std::vector<ZuvFont> fonts;
    std::vector<QImage> images;
    void add(const DrawRecord &r) { records.push_back(r); }
    // A picture drawn at (x1,y1), or scaled into x1,y1 TO x2,y2 when `rect`.
    void add_image(QImage image, bool rect, double x1, double y1, double x2, double y2) {
        DrawRecord r;
        r.kind = rect ? record_kind::scaled_picture : record_kind::picture;
        r.x1 = x1;
        r.y1 = y1;
        r.x2 = x2;
        r.y2 = y2;
        r.aux = int(images.size());
        images.push_back(std::move(image));
        add(r);
    }
    void add_text(double x, double y, const QString &text);
    void add_font(const ZuvFont &f);
    void add_colour(record_kind kind, const QColor &c);
    // DRAW FLUSH: forget every record, keep the current colours and font.
    void flush();
    // Repaints r soon; many calls in a row coalesce into one repaint.
    void invalidate(const QRect &r);

    // Current state, as the last replayed or set records leave it.
    QColor view_color, high, low;
    ZuvFont current_font;
    bool printing = false;

    // Keyboard state; the mouse state is kept in `mouse`.
    bool drop_zone = false;
    std::string key;

    paint_state initial_state() const;
    // Replays records [from, to) on a painter, carrying the state along.
    void replay(QPainter &p, size_t from, size_t to, paint_state &st);
    // Replays the whole list (also used to print and to grab).
    void replay(QPainter &p);
    // The replayed picture is kept: a paint replays only the records added
    // since the last one, unless the view was resized or flushed.
    void drop_cache() { cache_valid = false; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    // Tab is a key like any other while the view itself has the focus; from
    // a control inside the view it moves along the window's focus chain.
    bool focusNextPrevChild(bool next) override {
        return window()->focusWidget() == this ? false : QWidget::focusNextPrevChild(next);
    }

private:
    QImage cache;
    size_t cached = 0;
    paint_state cache_state;
    bool cache_valid = false;
    int dirty = 0; // updates asked for since the last paint; -1 whole view
};

// The frame around a BOXVIEW: named "bbox", with a label in its top edge.
class ZuvBox : public QFrame {
public:
    ZuvBox(const QRect &frame, QWidget *parent);
    QString label;
    int border = 2; // 0 none, 1 plain, 2 fancy

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

struct gui_call;
// Drawing into bitmaps and canvases (set by their module): draws the record
// at once on the bitmap or canvas named target, with the current settings,
// and returns true; false when there is none of that name. Colour and font
// records set its colours and font; `text` is set for a text record.
extern bool (*gui_direct_draw)(gui_call &c, const char *target, const DrawRecord &r, const QString *text,
                               const ZuvFont *font);
// Text measuring on a canvas for DRAW GET: returns false when there is none.
extern bool (*gui_canvas_font)(const char *target, ZuvFont &font);
// Stored mouse state of a canvas for MOUSE MESSAGE$: false when there is none.
extern bool (*gui_canvas_mouse)(gui_call &c, const char *target, std::string &out);
