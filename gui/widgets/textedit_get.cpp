// TEXTEDIT GET$ and TEXTEDIT GET: text, lines, state, positions, find.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/widgets/textedit.h"

#include <QScrollBar>
#include <algorithm>

// TEXTEDIT GET$ id$: the whole text.
ZUV_FUNCTION(fTEXTGET) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    c.result = t->bytes();
}

// TEXTEDIT GET$ id$, n: toolkit line n without its newline.
ZUV_FUNCTION(fTEXTGET3) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    int start, end;
    text_line_range(t, arg_i(c, 0), true, start, end);
    c.result = t->bytes().substr(size_t(start), size_t(end - start));
}

// TEXTEDIT GET$ id$, "selection"
ZUV_FUNCTION(fTEXTGET6) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    if (!ifind(arg_s(c, 1), "selection")) return gui_error(c, "Unknown option");
    int s = t->sel_start(), e = t->sel_end();
    c.result = t->bytes().substr(size_t(s), size_t(e - s));
}

// TEXTEDIT GET id$, option$
ZUV_FUNCTION(fTEXTGET2) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *opt = arg_s(c, 1);
    if (ifind(opt, "currentline")) {
        c.number = t->current_line() + 1;
    } else if (ifind(opt, "vertical-scrollbar")) {
        if (!t->has_vertical) return gui_error(c, "TEXTEDIT has no vertical scrollbar");
        c.number = t->verticalScrollBar()->value();
    } else if (ifind(opt, "horizontal-scrollbar")) {
        if (!t->has_horizontal) return gui_error(c, "TEXTEDIT has no horizontal scrollbar");
        c.number = t->horizontalScrollBar()->value();
    } else if (ifind(opt, "countlines")) {
        c.number = t->count_lines();
    } else if (ifind(opt, "textlength")) {
        c.number = t->byte_length();
    } else if (ifind(opt, "haschanged")) {
        c.number = t->changed ? 1 : 0;
    } else if (ifind(opt, "cursor-position")) {
        c.number = t->sel_end();
    } else {
        gui_error(c, "Unknown option");
    }
}

// TEXTEDIT GET id$, "line-width" or "line-height", n (0-based toolkit line)
ZUV_FUNCTION(fTEXTGET4) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *opt = arg_s(c, 1);
    if (ifind(opt, "line-width")) c.number = t->line_width(arg_i(c, 0));
    else if (ifind(opt, "line-height")) c.number = t->line_height(arg_i(c, 0));
    else gui_error(c, "Unknown option");
}

static size_t find_bytes(const std::string &hay, const std::string &needle, size_t from, bool exact) {
    if (exact) return hay.find(needle, from);
    auto lower = [](std::string s) {
        for (char &ch : s)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
        return s;
    };
    return lower(hay).find(lower(needle), from);
}

// TEXTEDIT GET id$, "find" or "case-sensitive-find", text$: searches from
// the end of the selection, then from the start; selects what it finds.
ZUV_FUNCTION(fTEXTGET5) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *opt = arg_s(c, 1);
    bool exact;
    if (ifind(opt, "case-sensitive-find")) exact = true;
    else if (ifind(opt, "find")) exact = false;
    else return gui_error(c, "Unknown option");
    const std::string text = t->bytes(), needle = arg_s(c, 2);
    size_t p = find_bytes(text, needle, size_t(t->sel_end()), exact);
    // Wrapping round: a match that starts before the selection's end, even
    // one that runs across it.
    if (p == std::string::npos) p = find_bytes(text, needle, 0, exact);
    if (p == std::string::npos) {
        c.number = -1;
        return;
    }
    t->select_bytes(int(p), int(p + needle.size()), true);
    c.number = ZuvText::line_at(text, int(p)) + 1;
}
