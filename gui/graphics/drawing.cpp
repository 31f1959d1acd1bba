// Views and drawing: VIEW, BOXVIEW, VIEW REMOVE, VIEW GET, VIEW DROPZONE,
// the DRAW statements and the drawing settings.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/graphics/view.h"
#include "gui/graphics/window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

// Each handler here turns a statement's arguments into view changes, draw records or query
// results. Drawing goes through draw(), which adds the record to a registered view for later
// replay, or hands it to gui_direct_draw when the target is a bitmap or canvas. The settings
// handlers keep the outline flag, fill pattern and alpha in gui, and later statements copy them
// into their own records or colours. The three hook pointers start as null constants, set before
// any dynamic initialiser runs, so the bitmap and canvas code can install its functions from
// static constructors in any order.
bool (*gui_direct_draw)(gui_call &, const char *, const DrawRecord &, const QString *,
                        const ZuvFont *) = nullptr;
bool (*gui_canvas_font)(const char *, ZuvFont &) = nullptr;
bool (*gui_canvas_mouse)(gui_call &, const char *, std::string &) = nullptr;

// ---- views -----------------------------------------------------------------

ZUV_METHOD(VIEW) {
    ZuvView *parent = view_lookup(c, arg_s(c, 1));
    if (!parent) return;
    auto *v = new ZuvView(arg_rect(c, 0), arg_s(c, 0), parent);
    set_follow(v, new_view_mode(window_of(parent)));
    v->show();
    gui->registry.AddView(arg_s(c, 0), v, 1);
    v->update();
}

ZUV_METHOD(BOXVIEW) {
    ZuvView *parent = view_lookup(c, arg_s(c, 2));
    if (!parent) return;
    QRect frame = arg_rect(c, 0);
    // Taken once from the parent's window and given to both widgets, so the box and the view
    // inside it follow with the same mode.
    int mode = new_view_mode(window_of(parent));
    auto *box = new ZuvBox(frame, parent);
    // The view is placed in the box's own coordinates: 3 pixels in at the left, right and bottom,
    // 12 at the top. A frame 100 pixels wide covers columns 0 to 99, so the view runs from 3 to
    // 100 - 1 - 3 = 96.
    auto *v = new ZuvView(be_rect(3, 12, frame.width() - 1 - 3, frame.height() - 1 - 3), arg_s(c, 0), box);
    set_follow(box, mode);
    set_follow(v, mode);
    box->label = arg_q(c, 1);
    int border = arg_i(c, 4);
    // Every value other than 0 and 1, negative ones included, becomes style 2.
    box->border = border == 0 ? 0 : border == 1 ? 1 : 2;
    v->show();
    box->show();
    gui->registry.AddView(arg_s(c, 0), v, 1);
}

// Removes a view in a fixed order: its children first, then its own drawing, its registry entry
// and the mouse state's pointer to it, and only then the widget itself.
ZUV_METHOD(WINCLEAR) {
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    ZuvWindow *w = window_of(v);
    // The window's top view cannot be removed by itself.
    if (v == w->top) return gui_error(c, "Unable to lock window");
    remove_children(v);
    v->flush();
    // The parent has to be read while the view still exists; the cast gives null unless the view
    // sits in a BOXVIEW frame.
    auto *box = dynamic_cast<ZuvBox *>(v->parentWidget());
    unregister_widget(v);
    // Without this the mouse state would keep a pointer to a deleted widget.
    if (gui->last_moved == v) gui->last_moved = nullptr;
    delete v;
    // Removing a BOXVIEW removes its frame as well.
    if (box) {
        // The hooks run before the delete, so lists that hold widget pointers can drop this one
        // while it is still valid.
        for (auto hook : removal_hooks) hook(box);
        unregister_widget(box);
        delete box;
    }
}

ZUV_FUNCTION(fVIEWGETNUM) {
    const char *id = arg_s(c, 0), *option = arg_s(c, 1);
    static const char *const words[] = {"position-x", "position-y", "width", "height", "exists", "focused"};
    int which = -1;
    // The loop ends at the first word accepted, so table order decides if an option matches
    // several. The index found is the case number used below.
    for (int i = 0; i < 6 && which < 0; i++)
        if (ifind(option, words[i])) which = i;
    if (which < 0) return gui_error(c, "Invalid option");
    QString name = QString::fromUtf8(id);
    QWidget *found = nullptr;
    for (int i = 0; i < gui->registry.CountItems() && !found; i++) {
        QWidget *v = gui->registry.ItemAt(i);
        // Registry items that are not views, or are in no window, are passed over; find_view then
        // searches from each remaining one until a match turns up.
        if (!dynamic_cast<ZuvView *>(v) || !window_of(v)) continue;
        found = find_view(v, id);
    }
    if (!found) {
        // "exists" is the one option for which a missing view is an answer, 0, and not an error.
        if (which == 4) c.number = 0;
        else gui_type_error(c, id, "VIEW");
        return;
    }
    // The geometry is relative to the parent widget, so a view made by BOXVIEW reports its place
    // inside the box, not in the window.
    QRect g = found->geometry();
    switch (which) {
    case 0: c.number = g.left(); break;
    case 1: c.number = g.top(); break;
    case 2: c.number = be_width(g); break;
    case 3: c.number = be_height(g); break;
    case 4: c.number = 1; break;
    case 5: {
        // A text control or drop box has the focus in its field.
        QWidget *f = found->window()->focusWidget();
        // The test of f comes first because a view without a focus proxy would otherwise match a
        // window without a focus widget, null against null. Qt remembers the focus widget of an
        // inactive window too, so 1 does not mean that the window is active.
        c.number = f && (f == found || found->focusProxy() == f) ? 1 : 0;
        break;
    }
    }
}

ZUV_METHOD(DROPZONE) {
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    v->drop_zone = true;
    v->setAcceptDrops(true);
}

// ---- drawing targets -------------------------------------------------------

// The view a drawing statement draws on: the one resolved before (a call
// that was not waited for), or a registered view.
static ZuvView *drawing_view(gui_call &c, const char *target) {
    if (c.target) return static_cast<ZuvView *>(c.target);
    ZuvView *v = registered_view(target);
    // Null has two meanings for callers: with an error set, the view is in no window and the
    // statement must stop; without one, the name is no registered view and may still be a bitmap
    // or canvas. That is why they test gui_failed before the pointer.
    if (v && !window_of(v)) {
        gui_error(c, "Unable to lock window");
        return nullptr;
    }
    return v;
}

// The record gets its own copy of the pattern, so a later change of the setting does not alter
// what is already drawn.
static void fill_pattern(DrawRecord &r) { std::memcpy(r.pattern, gui->pattern, 8); }

// Appends the record to the view and repaints `area`; or draws into a
// bitmap or canvas; or reports that the target is none of them.
static void draw(gui_call &c, const char *target, const DrawRecord &r, const QRect &area,
                 const QString *text = nullptr) {
    ZuvView *v = drawing_view(c, target);
    if (gui_failed(c)) return;
    if (v) {
        // A record has no room for a string, so text takes its own way into the view.
        if (r.kind == record_kind::text && text) v->add_text(r.x1, r.y1, *text);
        else v->add(r);
        v->invalidate(area);
        c.resolved = v;
        return;
    }
    // The hook also returns true when it has found a canvas but reported an error itself, which
    // keeps the type error below from being added to it.
    if (gui_direct_draw && gui_direct_draw(c, target, r, text, nullptr)) return;
    gui_type_error(c, target, "VIEW, BITMAP or CANVAS");
}

// Puts the corners in order, since a line or rectangle may be given from any corner: (50, 10) to
// (20, 40) becomes (20, 10) to (50, 40).
static QRect span(double x1, double y1, double x2, double y2) {
    return be_rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

ZUV_METHOD(DRAWDOT) {
    DrawRecord r;
    // A dot is a line whose two ends are the same point.
    r.kind = record_kind::line;
    r.x1 = r.x2 = arg_n(c, 0);
    r.y1 = r.y2 = arg_n(c, 1);
    fill_pattern(r);
    // With c.target set the view is already known, and drawing_view returns it before looking at
    // the name, so an empty name will do.
    draw(c, c.target ? "" : arg_s(c, 0), r, span(r.x1, r.y1, r.x1, r.y1));
}

ZUV_METHOD(DRAWLINE) {
    DrawRecord r;
    r.kind = record_kind::line;
    r.x1 = arg_n(c, 0);
    r.y1 = arg_n(c, 1);
    r.x2 = arg_n(c, 2);
    r.y2 = arg_n(c, 3);
    fill_pattern(r);
    draw(c, c.target ? "" : arg_s(c, 0), r, span(r.x1, r.y1, r.x2, r.y2));
}

ZUV_METHOD(DRAWRECT) {
    DrawRecord r;
    r.kind = gui->outline ? record_kind::rect : record_kind::filled_rect;
    r.x1 = arg_n(c, 0);
    r.y1 = arg_n(c, 1);
    r.x2 = arg_n(c, 2);
    r.y2 = arg_n(c, 3);
    fill_pattern(r);
    draw(c, c.target ? "" : arg_s(c, 0), r, span(r.x1, r.y1, r.x2, r.y2));
}

static void ellipse(gui_call &c, double x, double y, double rx, double ry, const char *target) {
    DrawRecord r;
    r.kind = gui->outline ? record_kind::ellipse : record_kind::filled_ellipse;
    r.x1 = x;
    r.y1 = y;
    // For ellipses x2 and y2 hold the radii, not a second corner. The repaint area is worked out
    // from them: centre (50, 40) with radii 20 and 10 gives (30, 30) to (70, 50).
    r.x2 = rx;
    r.y2 = ry;
    fill_pattern(r);
    draw(c, target, r, span(x - rx, y - ry, x + rx, y + ry));
}

ZUV_METHOD(DRAWCIRCLE) {
    ellipse(c, arg_n(c, 0), arg_n(c, 1), arg_n(c, 2), arg_n(c, 2), c.target ? "" : arg_s(c, 0));
}

ZUV_METHOD(DRAWELLIPSE) {
    ellipse(c, arg_n(c, 0), arg_n(c, 1), arg_n(c, 2), arg_n(c, 3), c.target ? "" : arg_s(c, 0));
}

ZUV_METHOD(DRAWCURVE) {
    DrawRecord r;
    r.kind = gui->outline ? record_kind::curve : record_kind::filled_curve;
    double *p[8] = {&r.x1, &r.y1, &r.x2, &r.y2, &r.x3, &r.y3, &r.x4, &r.y4};
    for (int i = 0; i < 8; i++) *p[i] = arg_n(c, i);
    fill_pattern(r);
    // The area is the box around all four points; a Bézier curve does not leave the hull of its
    // control points, so this covers it.
    double minx = std::min({r.x1, r.x2, r.x3, r.x4}), maxx = std::max({r.x1, r.x2, r.x3, r.x4});
    double miny = std::min({r.y1, r.y2, r.y3, r.y4}), maxy = std::max({r.y1, r.y2, r.y3, r.y4});
    draw(c, c.target ? "" : arg_s(c, 0), r, span(minx, miny, maxx, maxy));
}

ZUV_METHOD(DRAWTEXT) {
    QString text = c.target ? QString::fromStdString(c.text) : arg_q(c, 0);
    const char *target = c.target ? "" : arg_s(c, 1);
    DrawRecord r;
    r.kind = record_kind::text;
    r.x1 = arg_n(c, 0);
    r.y1 = arg_n(c, 1);
    // The view is looked up here as well as in draw() because its font is needed to measure the
    // text. For a bitmap or canvas the area stays empty, and draw() does not use it there.
    ZuvView *v = drawing_view(c, target);
    if (gui_failed(c)) return;
    QRect area;
    if (v) {
        const ZuvFont &f = v->current_font;
        // Only upright text, with no rotation and a shear of 90, can be measured simply: y1 is the
        // baseline, with the ascent above it and the descent below. For other fonts the whole view
        // is repainted.
        if (f.rotation == 0 && f.shear == 90) {
            QFontMetricsF fm(f.font);
            area = be_rect(r.x1, r.y1 - fm.ascent(), r.x1 + fm.horizontalAdvance(text), r.y1 + fm.descent());
        } else {
            area = v->rect();
        }
    }
    draw(c, target, r, area, &text);
}

ZUV_METHOD(DRAWCLEAR) {
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    v->flush();
}

// ---- settings --------------------------------------------------------------

static QString family_name(const QString &f) {
    // The font database lists foundries as "Family [foundry]".
    int bracket = f.indexOf(" [");
    // Testing for more than 0 keeps a name that begins with the bracket whole, where cutting it
    // would leave nothing.
    return bracket > 0 ? f.left(bracket) : f;
}

static QStringList families() {
    QStringList out;
    std::set<QString> seen;
    for (const QString &f : QFontDatabase::families()) {
        QString name = family_name(f);
        // insert().second is true only the first time a name is seen, so a family offered by
        // several foundries is listed once, at its first place.
        if (seen.insert(name).second) out << name;
    }
    return out;
}

static QString trimmed_field(const std::string &s) { return QString::fromUtf8(s.c_str()).trimmed(); }

// Reads either a system font name without commas, or the fields family, style, size, face,
// rotation and shear. It never fails: what is not recognised leaves the plain font or the fields
// set so far.
static ZuvFont parse_font(const char *spec) {
    ZuvFont f;
    f.font = plain_font();
    if (!std::strchr(spec, ',')) {
        if (ifind(spec, "system-plain")) f.font = plain_font();
        else if (ifind(spec, "system-fixed")) f.font = fixed_font();
        else if (ifind(spec, "system-bold")) f.font = bold_font();
        return f;
    }
    std::vector<std::string> fields = comma_fields(spec);
    QString family = trimmed_field(fields[0]).left(63);
    QStringList all = QFontDatabase::families();
    bool known = false;
    for (const QString &name : all) known |= family_name(name) == family;
    // An unknown family gives the plain font, and all the later fields are ignored.
    if (!known) return f;
    f.font.setFamily(family);
    f.font.setStyleName(QString());
    f.font.setBold(false);
    f.font.setItalic(false);
    // The style counts only when a size follows it.
    if (fields.size() >= 3) {
        QString style = trimmed_field(fields[1]).left(63);
        // An unknown style ends the parsing with only the family set; size, face, rotation and
        // shear are not read.
        if (!QFontDatabase::styles(family).contains(style)) return f;
        f.font.setStyleName(style);
        double size = std::atof(trimmed_field(fields[2]).toUtf8().constData());
        // atof gives 0 for text that is no number, so a bad size, like a negative one, leaves the
        // plain font's size in place.
        if (size > 0 && size < 10000) f.font.setPointSizeF(pixels_to_points(size));
    }
    if (fields.size() >= 4) {
        std::string face = fields[3];
        // A face replaces the style set from the second field and does not add to it. The tests
        // below run in order and stop at the first match.
        auto reset = [&] {
            f.font.setStyleName(QString());
            f.font.setBold(false);
            f.font.setItalic(false);
            f.font.setStrikeOut(false);
            f.font.setUnderline(false);
        };
        if (ifind(face.c_str(), "bold")) reset(), f.font.setBold(true);
        else if (ifind(face.c_str(), "italic")) reset(), f.font.setItalic(true);
        else if (ifind(face.c_str(), "regular")) reset();
        else if (ifind(face.c_str(), "outlined")) reset();
        else if (ifind(face.c_str(), "strikeout")) reset(), f.font.setStrikeOut(true);
        else if (ifind(face.c_str(), "underscore")) reset(), f.font.setUnderline(true);
    }
    if (fields.size() >= 5) f.rotation = std::atof(fields[4].c_str());
    if (fields.size() >= 6) f.shear = std::atof(fields[5].c_str());
    return f;
}

ZUV_METHOD(DRAWSET1) {
    ZuvFont f = parse_font(arg_s(c, 0));
    const char *target = arg_s(c, 1);
    ZuvView *v = drawing_view(c, target);
    if (gui_failed(c)) return;
    if (v) {
        v->add_font(f);
        return;
    }
    DrawRecord r;
    r.kind = record_kind::font;
    // The record only says that this is a font change; the font itself travels in the last
    // argument.
    if (gui_direct_draw && gui_direct_draw(c, target, r, nullptr, &f)) return;
    gui_type_error(c, target, "VIEW, BITMAP or CANVAS");
}

ZUV_METHOD(DRAWSET2) {
    gui->outline = arg_i(c, 0) != 0; // the flag is a whole number: 0.5 is 0
    const char *p = arg_s(c, 0);
    unsigned char *pat = gui->pattern;
    if (ifind(p, "HighSolidFill")) std::memset(pat, 0xff, 8);
    else if (ifind(p, "LowSolidFill")) std::memset(pat, 0, 8);
    else if (ifind(p, "CheckeredFill")) {
        for (int i = 0; i < 8; i++) pat[i] = (i % 2) ? 0x55 : 0xaa;
    } else {
        size_t len = std::strlen(p);
        for (size_t i = 0; i < 8; i++) {
            // The pattern is eight groups of three decimal digits, one byte each. A group that is
            // not complete gives 0: "170085" sets the bytes 170 and 85 and clears the other six.
            if (3 * i + 3 > len) {
                pat[i] = 0;
                continue;
            }
            int v = 100 * (p[3 * i] - '0') + 10 * (p[3 * i + 1] - '0') + (p[3 * i + 2] - '0');
            // The double remainder brings any value into 0 to 255, also a negative one from
            // characters below '0': "300" gives 44, and "-01" counts as -299 and gives 213.
            pat[i] = static_cast<unsigned char>(((v % 256) + 256) % 256);
        }
    }
}

ZUV_METHOD(DRAWSET3) {
    if (!ifind(arg_s(c, 0), "alpha")) return;
    // Only colours set after this take the new alpha; WINSET2 and DRAWSET4 read it when they build
    // theirs.
    gui->alpha = std::clamp(arg_i(c, 0), 0, 255);
}

// v != v holds only for NaN, which must be caught before the conversion to int, where it would be
// undefined. Fractions are cut off: 254.9 gives 254.
static int clamp255(double v) { return v != v ? 0 : v < 0 ? 0 : v > 255 ? 255 : int(v); }

// DRAW SET option$, colour, target$ (numbers or a system colour).
static void set_colour(gui_call &c, const char *option, QColor colour, const char *target) {
    ZuvView *v = drawing_view(c, target);
    if (gui_failed(c)) return;
    if (v) {
        if (ifind(option, "BGColor")) {
            // The background is filled, not blended: its alpha does not count.
            v->view_color = colour;
            v->view_color.setAlpha(255);
            v->drop_cache();
            v->update();
        } else if (ifind(option, "HighColor")) {
            v->add_colour(record_kind::high_colour, colour);
        } else if (ifind(option, "LowColor")) {
            v->add_colour(record_kind::low_colour, colour);
        } else {
            gui_error(c, "Unknown option");
        }
        return;
    }
    DrawRecord r;
    if (ifind(option, "HighColor")) r.kind = record_kind::high_colour;
    else if (ifind(option, "LowColor")) r.kind = record_kind::low_colour;
    else r.kind = record_kind::probe;
    r.red = colour.red();
    r.green = colour.green();
    r.blue = colour.blue();
    r.alpha = colour.alpha();
    if (r.kind != record_kind::probe && gui_direct_draw && gui_direct_draw(c, target, r, nullptr, nullptr))
        return;
    // The probe draws nothing and only tells whether the target exists, which decides between
    // blaming the option and blaming the target.
    if (r.kind == record_kind::probe && gui_direct_draw) {
        // A bitmap or canvas knows only high and low colours.
        DrawRecord probe;
        probe.kind = record_kind::probe;
        if (gui_direct_draw(c, target, probe, nullptr, nullptr)) return gui_error(c, "Unknown option");
    }
    if (!gui_failed(c)) gui_type_error(c, target, "VIEW, BITMAP or CANVAS");
}

ZUV_METHOD(WINSET2) {
    QColor colour(clamp255(arg_n(c, 0)), clamp255(arg_n(c, 1)), clamp255(arg_n(c, 2)), gui->alpha);
    set_colour(c, arg_s(c, 0), colour, arg_s(c, 1));
}

// The toolkit computes tints in single precision; so do we, so that
// results on whole numbers (255 - 200 * 0.385) truncate the same way.
static int tint(int c, float t) {
    // A tint of 0 gives white, 1 leaves the colour alone and 2 gives black. For a component of
    // 100, 0.59 gives 255 - 155 * 0.59 = 163.55, cut to 163, and 1.147 gives 100 * 0.853 = 85.3,
    // cut to 85.
    float v = t < 1 ? 255.0f - (255.0f - float(c)) * t : float(c) * (2.0f - t);
    return std::clamp(int(v), 0, 255);
}

ZUV_METHOD(DRAWSET4) {
    const char *name = arg_s(c, 1);
    QPalette pal = QApplication::palette();
    QColor colour;
    if (ifind(name, "Panel-Background-Color")) colour = panel_color();
    else if (ifind(name, "Panel-Text-Color")) colour = QColor(0, 0, 0);
    else if (ifind(name, "Panel-Link-Color")) colour = QColor(0, 0, 255);
    else if (ifind(name, "Menu-Background-Color")) colour = pal.color(QPalette::Window);
    else if (ifind(name, "Menu-Selection-Background-Color")) colour = pal.color(QPalette::Highlight);
    else if (ifind(name, "Menu-Item-Text-Color")) colour = pal.color(QPalette::WindowText);
    else if (ifind(name, "Menu-Selected-Item-Text-Color")) colour = pal.color(QPalette::HighlightedText);
    else if (ifind(name, "Keyboard-Navigation-Color")) colour = pal.color(QPalette::Highlight);
    else if (ifind(name, "Quo-Favorite-Color")) colour = QColor(220, 220, 250);
    else return gui_error(c, "Invalid color");
    static const struct {
        const char *word;
        float tint;
    } tints[] = {{"Lighten-1-Tint", 0.59},
                 {"Lighten-2-Tint", 0.385},
                 {"Lighten-Max-Tint", 0.0},
                 {"Darken-1-Tint", 1.147},
                 {"Darken-2-Tint", 1.295},
                 {"Darken-3-Tint", 1.407},
                 {"Darken-4-Tint", 1.555},
                 {"Darken-Max-Tint", 2.0},
                 {"Disabled-Label-Tint", 1.407},
                 {"Disabled-Mark-Tint", 0.385},
                 {"Highlight-Background-Tint", 1.295}};
    // The same string names the base colour and, optionally, one tint; the first tint found is
    // applied and the rest are not looked at.
    for (const auto &t : tints) {
        if (!ifind(name, t.word)) continue;
        colour =
            QColor(tint(colour.red(), t.tint), tint(colour.green(), t.tint), tint(colour.blue(), t.tint));
        break;
    }
    // Set after the tint, because the tinted colour is built from three components and starts
    // opaque.
    colour.setAlpha(gui->alpha);
    set_colour(c, arg_s(c, 0), colour, arg_s(c, 2));
}

// ---- DRAW GET --------------------------------------------------------------

static void draw_get(gui_call &c, const char *option, const char *text, const char *target) {
    ZuvFont font;
    // A registered view counts only while it is in a window; otherwise the name is tried as a
    // canvas. Plain bitmaps are not looked up.
    if (ZuvView *v = registered_view(target); v && window_of(v)) font = v->current_font;
    else if (!(gui_canvas_font && gui_canvas_font(target, font)))
        return gui_type_error(c, target, "VIEW or CANVAS");
    QFontMetricsF fm(font.font);
    // An option that matches neither test returns 0 without an error.
    c.number = 0;
    if (ifind(option, "Text-Width")) c.number = fm.horizontalAdvance(QString::fromUtf8(text));
    if (ifind(option, "Max-Text-Height")) c.number = fm.ascent() + fm.descent();
}

ZUV_FUNCTION(fDRAWGET1) { draw_get(c, arg_s(c, 0), arg_s(c, 1), arg_s(c, 2)); }
// This form has no text, so "Text-Width" measures an empty string and gives 0.
ZUV_FUNCTION(fDRAWGET2) { draw_get(c, arg_s(c, 0), "", arg_s(c, 1)); }

ZUV_FUNCTION(fDRAWGET3) {
    const char *family = arg_s(c, 0);
    std::string out;
    if (ifind(family, "fontfamily")) {
        for (const QString &f : families()) out += f.toStdString() + "|";
    } else {
        QString name = QString::fromUtf8(family);
        // The name is checked against the list without foundries, the same one "fontfamily"
        // returns. An unknown family gives an empty result, not an error; otherwise each entry
        // ends in a bar, the last one too, as in "Bold|Italic|".
        if (families().contains(name))
            for (const QString &s : QFontDatabase::styles(name)) out += s.toStdString() + "|";
    }
    c.result = out;
}
