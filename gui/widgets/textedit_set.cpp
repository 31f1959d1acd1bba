// TEXTEDIT statements: create, add, clear, the SET commands and options,
// fonts, and the colour lists.
#include "gui/qt/gui.h"
#include "gui/graphics/view.h"
#include "gui/graphics/window.h"
#include "gui/widgets/textedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Creates text areas and carries out the program's changes to them: text, options, fonts and
// colours. Apart from the creating statement, a handler finds its area by id through text_lookup
// and stops when there is none. Where an option is named, the names are tried in order and the
// first match acts. Settings live in the ZuvText itself, so they are stored first and then applied
// by apply_wrap or recolour. Word lists are stored without recolouring, so lines already shown
// keep their colours until a colour is set or they are highlighted again.
static constexpr int SCROLL_BAR = 14;
static constexpr int FOLLOW_ALL = 0x1234;

// TEXTEDIT x1,y1 TO x2,y2, id$, scrollbars, view$
ZUV_METHOD(TEXTEDIT) {
    ZuvView *parent = view_lookup(c, arg_s(c, 1));
    if (!parent) return;
    const int bars = arg_i(c, 4);
    // 0 means no bars, 1 a vertical one, 2 a horizontal one and 3 both.
    const bool vertical = bars != 0 && bars != 2, horizontal = bars == 2 || bars == 3;
    // The bars take their room from the given frame, except a lone
    // horizontal bar, which goes below it.
    QRect frame = arg_rect(c, 0);
    if (bars == 1 || bars == 3) frame.setRight(frame.right() - SCROLL_BAR);
    if (bars > 2) frame.setBottom(frame.bottom() - SCROLL_BAR);
    if (bars == 0) {
        auto *t = new ZuvText(frame, arg_s(c, 0), parent);
        set_follow(t, FOLLOW_ALL);
        t->show();
        return;
    }
    // The scroll view is the area's frame grown by its border and bars.
    const int border = ZuvTextScroll::BORDER;
    // For a given frame of 100 by 50, a vertical bar leaves an area of 86 by 50 and an outer frame
    // of 86+4+14 = 104 by 54. A lone horizontal bar keeps the area at 100 by 50 and makes the
    // outer frame 104 by 68.
    QRect outer = frame.adjusted(-border, -border, border, border);
    if (vertical) outer.setRight(outer.right() + SCROLL_BAR);
    if (horizontal) outer.setBottom(outer.bottom() + SCROLL_BAR);
    auto *scroll = new ZuvTextScroll(outer, parent);
    int layout = window_of(parent)->layout;
    set_follow(scroll, layout == -1 ? FOLLOW_ALL : layout);
    // The area's position is relative to the scroll view, its parent, so it starts just inside the
    // border and not at the frame's own corner.
    auto *t = new ZuvText(QRect(QPoint(border, border), frame.size()), arg_s(c, 0), scroll);
    set_follow(t, FOLLOW_ALL);
    scroll->attach(t, vertical, horizontal);
    t->show();
    scroll->show();
}

ZUV_METHOD(TEXTADD) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    // At the start of the selection, which stays selected (shifted).
    t->insert_text(arg_s(c, 1), t->textCursor().selectionStart());
}

ZUV_METHOD(TEXTCLEAR) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    // Deleted through a cursor, so that the clearing can be undone.
    QTextCursor all(t->document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    // Set even when the text was already empty.
    t->changed = true;
}

// TEXTEDIT SET id$, command$
ZUV_METHOD(TEXTSET) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *cmd = arg_s(c, 1);
    if (ifind(cmd, "Cut")) {
        // The copy has to come first, as it reads the selection that the next call removes.
        t->copy();
        t->remove_selection();
    } else if (ifind(cmd, "Copy")) {
        t->copy();
    } else if (ifind(cmd, "Paste")) {
        QString text = QGuiApplication::clipboard()->text();
        // paste_text replaces the selection, so a clipboard without text is skipped and leaves the
        // selection alone.
        if (!text.isEmpty()) t->paste_text(text.toUtf8().toStdString());
    } else if (ifind(cmd, "Clear")) {
        t->remove_selection();
    } else if (ifind(cmd, "Select-All")) {
        t->selectAll();
    } else if (ifind(cmd, "Undo")) {
        t->undo_edit();
    } else {
        gui_error(c, "Unknown option");
    }
}

void text_line_range(ZuvText *t, int n, bool to_end, int &start, int &end) {
    n = std::clamp(n, -1, 1 << 30);
    start = n == 1 ? 0 : t->offset_at(n - 1);
    if (n < t->count_lines()) end = t->offset_at(n) - 1;
    else end = to_end ? t->byte_length() : t->offset_at(n);
    int len = t->byte_length();
    start = std::clamp(start, 0, len);
    end = std::clamp(end, start, len);
}

// TEXTEDIT SET id$, option$, n
ZUV_METHOD(TEXTSET2) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *opt = arg_s(c, 1);
    const int n = arg_i(c, 0);
    const bool flag = n != 0;
    if (ifind(opt, "autocomplete-start")) {
        // One less than the program's number is stored, so 4 gives the default of 3. The smallest
        // int is kept as it is, since subtracting would overflow.
        t->completion_threshold = n == INT32_MIN ? n : n - 1;
    } else if (ifind(opt, "has-autocompletion")) {
        t->completion_on = flag;
    } else if (ifind(opt, "autoindent")) {
        t->autoindent = flag;
    } else if (ifind(opt, "wordwrap")) {
        t->wrap = flag;
        t->apply_wrap();
    } else if (ifind(opt, "editable")) {
        // Read-only text can still be selected with the mouse and the keys.
        t->setReadOnly(!flag);
        // Must follow setReadOnly, which sets the interaction flags itself and would drop
        // selection by keyboard.
        if (!flag) t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    } else if (ifind(opt, "color-case-sensitive")) {
        t->case_sensitive = flag;
    } else if (ifind(opt, "tabwidth")) {
        t->setTabStopDistance(std::max(n, 0));
    } else if (ifind(opt, "textwidth")) {
        // Negative widths become 0, so this option cannot bring back -1, which follows the area's
        // width.
        t->text_width = std::max(n, 0);
        t->apply_wrap();
    } else if (ifind(opt, "gotoline")) {
        // Converts to the 0-based displayed line; testing n first also avoids overflow at the
        // smallest int.
        t->go_to_line(n < 1 ? 0 : n - 1);
        t->ensureCursorVisible();
    } else if (ifind(opt, "select")) {
        int start, end;
        text_line_range(t, n, false, start, end);
        t->select_bytes(start, end, true);
    } else if (ifind(opt, "changed")) {
        t->changed = flag;
    } else {
        gui_error(c, "Unknown option");
    }
}

// ---- fonts -----------------------------------------------------------------

static std::string trimmed(const std::string &s) {
    // Only spaces are cut, not tabs. " Sans " gives a = 1 and b = 4, hence four characters from 1;
    // a string of spaces alone gives an empty one.
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Family names as the font database lists them may carry a foundry in brackets.
static bool font_family_known(const QString &family) {
    for (const QString &name : QFontDatabase::families()) {
        QString plain = name;
        // "Sans [Misc]" has its bracket at 4 and is cut to "Sans"; either form then matches, with
        // case respected.
        int bracket = plain.indexOf(" [");
        if (bracket > 0) plain.truncate(bracket);
        if (plain == family || name == family) return true;
    }
    return false;
}

// The registered view whose subtree the lookup found the area in.
static ZuvView *holder_of(ZuvText *t) {
    // The first match in registry order wins, which need not be the nearest ancestor. Testing
    // ancestry rather than the direct parent also finds areas inside a scroll view.
    for (int i = 0; i < gui->registry.CountItems(); i++) {
        auto *v = dynamic_cast<ZuvView *>(gui->registry.ItemAt(i));
        if (v && window_of(v) && v->isAncestorOf(t)) return v;
    }
    return nullptr;
}

static constexpr int FONT_NAME_LENGTH = 63;

static void set_font(gui_call &c, ZuvText *t, const char *spec) {
    QFont f = plain_font();
    // Without a comma the text names a system font; otherwise it is family, style, size. An
    // unknown family leaves the plain font without an error, and the size counts only when the
    // family has that style.
    if (!std::strchr(spec, ',')) {
        if (ifind(spec, "system-plain")) f = plain_font();
        else if (ifind(spec, "system-fixed")) f = fixed_font();
        else if (ifind(spec, "system-bold")) f = bold_font();
        else return gui_error(c, "Unknown option");
    } else {
        std::vector<std::string> fields = comma_fields(spec);
        QString family = QString::fromUtf8(trimmed(fields[0]).c_str()).left(FONT_NAME_LENGTH);
        if (font_family_known(family)) {
            f.setFamily(family);
            // A style name left on the font would take precedence over weight and italics in Qt's
            // font matching.
            f.setStyleName(QString());
            f.setBold(false);
            f.setItalic(false);
            // Later drawing in the holding view uses the family too.
            if (ZuvView *v = holder_of(t)) {
                // Works on a copy of the current font, so its size carries over to the new one.
                ZuvFont drawing = v->current_font;
                drawing.font.setFamily(family);
                drawing.font.setStyleName(QString());
                drawing.font.setBold(false);
                drawing.font.setItalic(false);
                v->add_font(drawing);
            }
            if (fields.size() >= 3) {
                QString style = QString::fromUtf8(trimmed(fields[1]).c_str()).left(FONT_NAME_LENGTH);
                if (QFontDatabase::styles(family).contains(style)) {
                    f.setStyleName(style);
                    // Sizes are pixels; no number is 0, which the toolkit
                    // raises to its smallest size.
                    double size = std::strtod(trimmed(fields[2]).c_str(), nullptr);
                    // Written as a negated test so that "nan", which strtod accepts, also becomes
                    // 1.
                    if (!(size >= 1)) size = 1;
                    if (size > 10000) size = 10000;
                    f.setPointSizeF(pixels_to_points(size));
                }
            }
        }
    }
    // The whole text takes the font; colours and the selection stay.
    QTextCursor keep = t->textCursor();
    QTextCursor all(t->document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(f, QTextCharFormat::FontPropertiesAll);
    // Merging changes just the font properties, where setting the format would wipe the others.
    // The separate cursor leaves the user's selection out of it.
    all.mergeCharFormat(format);
    t->document()->setDefaultFont(f);
    t->setTextCursor(keep);
    // Text typed next takes the font too, even in an empty area where the merge above had no
    // characters to change. It acts at the area's own cursor, so that is restored first.
    t->mergeCurrentCharFormat(format);
}

// TEXTEDIT SET id$, option$, value$
ZUV_METHOD(TEXTSET3) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *opt = arg_s(c, 1);
    if (ifind(opt, "autocomplete")) t->completions.emplace_back(arg_s(c, 2));
    else if (ifind(opt, "font")) set_font(c, t, arg_s(c, 2));
    else gui_error(c, "Unknown option");
}

// ---- colours ---------------------------------------------------------------

// TEXTEDIT COLOUR id$, option$, word$: nothing is recoloured yet.
ZUV_METHOD(TEXTCOLOR1) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *opt = arg_s(c, 1), *word = arg_s(c, 2);
    static const char *const lists[] = {"Color1", "Color2", "Color3", "Color4"};
    for (int i = 0; i < 4; i++) {
        if (!ifind(opt, lists[i])) continue;
        // List numbers start at 1, so slot 0 stays unused. Repeated words are appended again.
        t->words[i + 1].emplace_back(word);
        return;
    }
    if (ifind(opt, "char-color")) {
        // Takes the first byte only; an empty word adds nothing and raises no error.
        if (*word) t->special += word[0];
        return;
    }
    gui_error(c, "Unknown option");
}

// TEXTEDIT COLOUR id$, option$, r, g, b
ZUV_METHOD(TEXTCOLOR2) {
    ZuvText *t = text_lookup(c, arg_s(c, 0));
    if (!t) return;
    const char *opt = arg_s(c, 1);
    // Keeps each part within QColor's range by wrapping: 256 becomes 0 and -1 becomes 255.
    QColor colour(arg_i(c, 0) & 0xff, arg_i(c, 1) & 0xff, arg_i(c, 2) & 0xff);
    static const char *const lists[] = {"color1", "color2", "color3", "color4"};
    for (int i = 0; i < 4; i++) {
        if (!ifind(opt, lists[i])) continue;
        t->colour[i + 1] = colour;
        t->recolour();
        return;
    }
    if (ifind(opt, "char-color")) {
        t->char_colour = colour;
        t->recolour();
    } else if (ifind(opt, "bgcolor")) {
        // The background comes from the palette, so the text needs no recolouring here, just a
        // repaint.
        QPalette p = t->palette();
        p.setColor(QPalette::Base, colour);
        t->setPalette(p);
        t->viewport()->update();
    } else if (ifind(opt, "textcolor")) {
        t->text_colour = colour;
        QPalette p = t->palette();
        p.setColor(QPalette::Text, colour);
        t->setPalette(p);
        t->recolour();
    } else {
        gui_error(c, "Unknown option");
    }
}
