// ZuvText: byte offsets, the two line models, colouring, typing with word
// completion, and the Control moves.
#include "gui/widgets/textedit.h"

#include "gui/qt/gui.h"
#include "gui/qt/keys.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstring>

namespace {

bool ascii_letter(unsigned char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
// A colon or dollar sign belongs to the word, so a$ is looked up as a$ and not as a. Bytes of
// non-ASCII characters end a word.
bool word_byte(unsigned char ch) {
    return ascii_letter(ch) || (ch >= '0' && ch <= '9') || ch == ':' || ch == '$';
}

// The delimiters of the Control moves.
bool delimiter(char ch) { return ch && std::strchr(" \t\n\r\"()*+,-./:;=^", ch); }

// Folds A to Z only, whatever the locale. The bytes of other characters must be equal, so É and é
// differ.
bool same_ignoring_case(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y) return false;
    }
    return true;
}

// UTF-8 length of the character that starts at s[i] (a surrogate pair is one).
int utf8_units(const QString &s, int i, int &advance) {
    char16_t u = s[i].unicode();
    advance = 1;
    if (u < 0x80) return 1;
    if (u < 0x800) return 2;
    // A surrogate pair takes two UTF-16 units but four UTF-8 bytes; advance tells the caller to
    // step over both halves, or it would count the second one again.
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
        advance = 2;
        return 4;
    }
    return 3;
}

// The document's text with its block separators as newlines; its indices
// are the document's positions.
QString raw_text(const QTextDocument *d) {
    // The raw text keeps non-breaking spaces. toPlainText would make them plain spaces, one byte
    // instead of two, and every byte offset behind them would shift.
    QString r = d->toRawText();
    for (QChar &ch : r)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) ch = u'\n';
    return r;
}

} // namespace

// ---- colouring -------------------------------------------------------------

ZuvTextColourer::ZuvTextColourer(ZuvText *text) : QSyntaxHighlighter(text->document()), area(text) {}

// Qt calls this for each block that changed, with nothing set yet, and afterwards replaces the
// block's formats by what was set here. That is why the composing case has to set the old formats
// again: doing nothing would clear the line's colours.
void ZuvTextColourer::highlightBlock(const QString &block) {
    if (area->input_method) {
        // Composing: keep what the line showed before.
        if (QTextLayout *l = currentBlock().layout())
            for (const QTextLayout::FormatRange &r : l->formats()) setFormat(r.start, r.length, r.format);
        return;
    }
    for (const QTextLayout::FormatRange &r : area->colour_runs(block)) setFormat(r.start, r.length, r.format);
}

// colour_line colours bytes, while Qt wants UTF-16 positions, so b and i walk the line together.
// In "é=" the equals sign is byte 2 but position 1. The runs follow each other without gaps and
// cover the whole block; an empty block has none.
QList<QTextLayout::FormatRange> ZuvText::colour_runs(const QString &block) const {
    QList<QTextLayout::FormatRange> runs;
    if (block.isEmpty()) return runs;
    std::string line = block.toUtf8().toStdString();
    std::vector<QColor> colours;
    colour_line(line, colours);
    // Runs of equal colour, over the block's UTF-16 positions.
    auto add = [&](int start, int end, QRgb rgb) {
        QTextLayout::FormatRange r;
        r.start = start;
        r.length = end - start;
        r.format.setForeground(QColor(rgb));
        runs.push_back(r);
    };
    int run_start = 0;
    QRgb run = 0;
    size_t b = 0;
    for (int i = 0; i < block.size();) {
        int adv;
        int units = utf8_units(block, i, adv);
        // A character takes the colour of its first byte.
        QRgb here = b < colours.size() ? colours[b].rgb() : text_colour.rgb();
        if (i == 0) run = here;
        else if (here != run) {
            add(run_start, i, run);
            run_start = i;
            run = here;
        }
        b += units;
        i += adv;
    }
    // The last run is ended by the end of the block, not by a change of colour, so the loop has
    // not added it.
    add(run_start, int(block.size()), run);
    return runs;
}

namespace {
// Reaches the layout's change handler, which the document calls.
struct layout_access : QAbstractTextDocumentLayout {
    using QAbstractTextDocumentLayout::documentChanged;
};
} // namespace

void ZuvText::recolour() {
    // Every line gets the runs the colourer would give it, and the layout
    // hears of it once, as of a new text, which it lays out in steps from
    // the top (what is shown first; a query of positions or sizes finishes
    // it). The colourer itself would lay out the text again after each
    // line, from that line on.
    if (input_method) return colourer->rehighlight();
    QTextDocument *d = document();
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
        if (QTextLayout *l = b.layout()) l->setFormats(colour_runs(b.text()));
    // documentChanged is protected. Named through layout_access it still has the type of a base
    // class member, so it can be called on whatever layout the document has. The arguments say
    // that at position 0 nothing was removed and the whole text was added.
    QAbstractTextDocumentLayout *layout = d->documentLayout();
    (layout->*(&layout_access::documentChanged))(0, 0, d->characterCount());
    viewport()->update();
}

bool ZuvText::in_list(int list, const std::string &w) const {
    for (const std::string &x : words[list])
        if (case_sensitive ? x == w : same_ignoring_case(x, w)) return true;
    return false;
}

// Special characters are coloured first and words over them, so a colon inside a listed word takes
// the word's colour, and one in an unlisted word keeps char_colour. The result has one colour for
// each byte of the line.
void ZuvText::colour_line(const std::string &line, std::vector<QColor> &out) const {
    const size_t n = line.size();
    out.assign(n, text_colour);
    for (size_t i = 0; i < n; i++)
        if (special.find(line[i]) != std::string::npos) out[i] = char_colour;
    // Words start anywhere not preceded by a letter: in "a1print" the
    // "print" after the digit counts.
    for (size_t i = 0; i < n; i++) {
        // A word runs to the last word byte, so a listed "print" does not match in "print1". The
        // scan goes on one byte at a time even after a match: with both "a:b" and "b" listed, the
        // b ends up in the colour of its own list.
        size_t j = i;
        while (j < n && word_byte(line[j])) j++;
        if (j == i) continue;
        if (i > 0 && ascii_letter(line[i - 1])) continue;
        std::string w = line.substr(i, j - i);
        // The first list in this order that holds the word decides: a word in lists 2 and 4 gets
        // colour[2].
        static const int order[] = {2, 3, 1, 4};
        for (int list : order) {
            if (!in_list(list, w)) continue;
            std::fill(out.begin() + long(i), out.begin() + long(j), colour[list]);
            break;
        }
    }
}

// ---- the area --------------------------------------------------------------

ZuvText::ZuvText(const QRect &frame, const char *name, QWidget *parent) : QTextEdit(parent) {
    setObjectName(QString::fromUtf8(name ? name : ""));
    setGeometry(frame);
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setFrameStyle(QFrame::NoFrame);
    // The area's own bars are hidden but go on keeping range and value; the visible bars made by
    // ZuvTextScroll::attach mirror them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // The Tab key must reach keyPressEvent, which types it as a character.
    setTabChangesFocus(false);
    document()->setDocumentMargin(0);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(255, 255, 255));
    p.setColor(QPalette::Text, text_colour);
    setPalette(p);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    colourer = new ZuvTextColourer(this);
    apply_wrap();
}

ZuvText::~ZuvText() {
    // The colourer reads this object's lists: it goes first.
    colourer->setDocument(nullptr);
    // The colourer is a child of the document, which the base class destroys only after this
    // object's own members are gone. Deleting it here also takes it off the document's list of
    // children, so it is not deleted twice.
    delete colourer;
}

std::string ZuvText::bytes() const { return raw_text(document()).toUtf8().toStdString(); }

// Turns a byte offset into a document position. An offset inside a character gives the position
// after it: in "aéb" byte 2 lies within é and gives position 2. Offsets below 0 give 0, those past
// the end the end of the text.
int ZuvText::to_pos(int byte) const {
    QString r = raw_text(document());
    int b = 0, i = 0;
    while (i < r.size() && b < byte) {
        int adv;
        b += utf8_units(r, i, adv);
        i += adv;
    }
    return i;
}

// The reverse of to_pos. The text is converted and walked from the start on each call, so the cost
// grows with the text.
int ZuvText::to_byte(int pos) const {
    QString r = raw_text(document());
    int b = 0;
    for (int i = 0; i < pos && i < r.size();) {
        int adv;
        b += utf8_units(r, i, adv);
        i += adv;
    }
    return b;
}

int ZuvText::sel_start() const { return to_byte(textCursor().selectionStart()); }
int ZuvText::sel_end() const { return to_byte(textCursor().selectionEnd()); }

// The caret ends up at position, which may lie before anchor; word_left relies on this to extend a
// selection backwards. Equal values leave a bare caret.
void ZuvText::select_bytes(int anchor, int position, bool scroll) {
    int len = byte_length();
    anchor = std::clamp(anchor, 0, len);
    position = std::clamp(position, 0, len);
    QTextCursor cur(document());
    cur.setPosition(to_pos(anchor));
    cur.setPosition(to_pos(position), QTextCursor::KeepAnchor);
    setTextCursor(cur);
    if (scroll) ensureCursorVisible();
}

// Inserts at a document position and returns the number of positions added, not bytes. It leaves
// selecting to the caller, and when it added a completion it says so in completion_pending, with
// the range to select in completion_start and completion_end.
int ZuvText::insert_text(const std::string &text, int pos) {
    changed = true;
    QTextDocument *d = document();
    // characterCount includes the final block separator, so an empty document counts 1 and its
    // only position is 0.
    pos = std::clamp(pos, 0, d->characterCount() - 1);
    QString insert = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Only a single byte starts a completion, so typing é, two bytes in UTF-8, does not.
    if (text.size() == 1 && completion_on) {
        // The word being typed runs back to a space, newline or tab.
        int c = pos - 1;
        for (; c >= 0; c--) {
            QChar ch = d->characterAt(c);
            if (ch == u' ' || ch == u'\t' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
                break;
        }
        // The loop stopped on the separator, or at -1 at the start of the text; either way the
        // word starts at c + 1.
        QTextCursor word(d);
        word.setPosition(c + 1);
        word.setPosition(pos, QTextCursor::KeepAnchor);
        std::string typed = word.selectedText().toUtf8().toStdString() + text;
        size_t n = typed.size();
        // The length counts the new character and must exceed the threshold: with a threshold of 2
        // the third byte is the first to be completed.
        if (long(n) > completion_threshold) {
            for (const std::string &w : completions) {
                if (w.size() < n || w.compare(0, n, typed) != 0) continue;
                // The rest starts with the character just typed, which is not in the document yet.
                // With "pr" at position 0, a typed i and the completion "print", n is 3 and "int"
                // goes in at 2; positions 3 to 5, "nt", are then the part to select. Case counts,
                // and the first match in the list wins.
                std::string rest = w.substr(n - 1);
                insert = QString::fromUtf8(rest.data(), qsizetype(rest.size()));
                completion_pending = true;
                completion_start = pos + 1;
                completion_end = pos + int(insert.size());
                break;
            }
        }
    }
    // A text longer than the one there is laid out as a new text, in steps
    // from the top (what is shown first), rather than all at once while it
    // goes in: the layout does nothing while the page has no size, and
    // starts again from the top when it gets its size back.
    const bool large = insert.size() > 4096 && insert.size() > d->characterCount();
    const QSizeF page = d->pageSize();
    if (large) d->setPageSize(QSizeF());
    QTextCursor cur(d);
    cur.setPosition(pos);
    cur.insertText(insert);
    if (large) d->setPageSize(page);
    return int(insert.size());
}

// The cursor is a copy, but removing through it changes the document, and the area's own cursor
// follows. It does not set changed; its callers here go on to insert_text, which does.
void ZuvText::remove_selection() {
    QTextCursor cur = textCursor();
    if (cur.hasSelection()) cur.removeSelectedText();
}

// Takes document positions, not bytes, and does not clamp them as select_bytes does: they must lie
// within the text.
void ZuvText::select_pos(int anchor, int position, bool scroll) {
    QTextCursor cur(document());
    cur.setPosition(anchor);
    cur.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cur);
    if (scroll) ensureCursorVisible();
}

void ZuvText::undo_edit() {
    // Undoing a deletion puts text back: an insertion, which marks the text.
    int before = byte_length();
    undo();
    // An undo that shortens the text leaves the mark as it was; it never clears it.
    if (byte_length() > before) changed = true;
}

// Wrapping is off, at text_width pixels, or, when text_width is negative, at the width of the
// area. A width of 0 is raised to 1.
void ZuvText::apply_wrap() {
    if (!wrap) setLineWrapMode(QTextEdit::NoWrap);
    else if (text_width >= 0) {
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(std::max(text_width, 1));
    } else {
        setLineWrapMode(QTextEdit::WidgetWidth);
    }
}

// ---- newline lines ---------------------------------------------------------

logical_lines ZuvText::fill_sol_eol(const std::string &t, int start, int end) {
    // Widens start and end to whole newline lines. Each line ends at its newline's offset, and the
    // last entry ends one past where the scan stopped: "ab\ncd" from 0 to 4 gives starts 0 and 3,
    // ends 2 and 6. Empty text still gives one line, starting at 0.
    const int len = int(t.size());
    // Reads as a zero byte outside the text, so both scans may begin one step beyond it, as with
    // end -1 for empty text.
    auto at = [&](int i) { return i >= 0 && i < len ? t[size_t(i)] : '\0'; };
    int s = std::min(start, len);
    while (s >= 0 && at(s) != '\n') s--;
    int first = s + 1;
    int e = std::max(end, -1);
    while (e < len && at(e) != '\n') e++;
    int last = e;
    logical_lines l;
    for (int i = first; i <= last; i++)
        if (at(i) == '\n') l.ends.push_back(i);
    l.ends.push_back(last + 1);
    l.starts.push_back(first);
    // Each further line starts after the newline before it, which keeps starts and ends the same
    // length.
    for (size_t k = 0; k + 1 < l.ends.size(); k++) l.starts.push_back(l.ends[k] + 1);
    return l;
}

// A newline at the end opens one more, empty line: "ab\n" counts 2, and empty text counts 1.
int ZuvText::count_lines() const {
    std::string t = bytes();
    return int(fill_sol_eol(t, 0, int(t.size()) - 1).ends.size());
}

int ZuvText::line_at(const std::string &t, int offset) {
    logical_lines l = fill_sol_eol(t, 0, int(t.size()) - 1);
    for (size_t k = 0; k < l.ends.size(); k++)
        if (l.starts[k] <= offset && offset <= l.ends[k]) return int(k);
    return -1;
}

// ---- displayed lines -------------------------------------------------------

namespace {

struct shown_line {
    int pos;        // document position of its first character
    QTextLine line; // invalid for a block that has no layout yet
};

// Lists the lines as wrapped on screen, in ascending order of position. The QTextLine entries
// point into the layout, so use them before the text or its width changes.
std::vector<shown_line> shown_lines(const QTextDocument *d) {
    d->documentLayout()->documentSize(); // the layout is lazy
    std::vector<shown_line> out;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        QTextLayout *l = b.layout();
        int n = l ? l->lineCount() : 0;
        // A block without laid-out lines still counts as one line, or all lines below it would be
        // numbered too low.
        if (n == 0) out.push_back({b.position(), QTextLine()});
        for (int i = 0; i < n; i++) out.push_back({b.position() + l->lineAt(i).textStart(), l->lineAt(i)});
    }
    return out;
}

} // namespace

// Counts displayed lines from 0, so a wrapped paragraph takes several. A line past the last gives
// the length of the text, which makes go_to_line put the caret at the end.
int ZuvText::offset_at(int line) const {
    if (line < 0) return 0;
    std::vector<shown_line> lines = shown_lines(document());
    if (line >= int(lines.size())) return byte_length();
    return to_byte(lines[size_t(line)].pos);
}

int ZuvText::current_line() const {
    std::vector<shown_line> lines = shown_lines(document());
    int pos = textCursor().selectionStart(), k = 0;
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].pos <= pos) k = int(i);
    return k;
}

double ZuvText::line_width(int line) const {
    std::vector<shown_line> lines = shown_lines(document());
    if (line < 0 || line >= int(lines.size()) || !lines[size_t(line)].line.isValid()) return 0;
    // The width the text itself takes up, not the width it is wrapped to.
    return lines[size_t(line)].line.naturalTextWidth();
}

double ZuvText::line_height(int line) const {
    std::vector<shown_line> lines = shown_lines(document());
    if (line < 0 || line >= int(lines.size()) || !lines[size_t(line)].line.isValid()) return 0;
    return lines[size_t(line)].line.height();
}

void ZuvText::go_to_line(int line) {
    int at = offset_at(line);
    select_bytes(at, at, false);
}

// ---- keys ------------------------------------------------------------------

void ZuvText::keyPressEvent(QKeyEvent *e) {
    // A completion offered by an earlier key must not be selected again by this one; insert_text
    // sets the flag anew if it completes.
    completion_pending = false;
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shortcut = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QTextCursor cur = textCursor();
    const bool selection = cur.hasSelection();
    bool mark = false;
    switch (key) {
    // The text is marked only where the key has something to delete: Backspace at position 0
    // without a selection, or Delete at the end, changes nothing.
    case Qt::Key_Backspace: mark = selection || cur.position() > 0; break;
    case Qt::Key_Delete: mark = selection || cur.position() < document()->characterCount() - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: mark = true; break;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Insert:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Print:
    case Qt::Key_ScrollLock:
    case Qt::Key_Pause:
    case Qt::Key_SysReq: break;
    default:
        // Modifiers, function keys, and shortcuts (copy, select all, ...),
        // which edit only through the insertions they make.
        mark = !modifier_key(key) && !(key >= Qt::Key_F1 && key <= Qt::Key_F35) && !shortcut;
    }
    // A read-only area does not change, whatever is typed.
    if (mark && !isReadOnly()) changed = true;

    if ((key == Qt::Key_Left || key == Qt::Key_Right) && (mods & Qt::ControlModifier)) {
        bool shift = mods & Qt::ShiftModifier;
        if (key == Qt::Key_Left) word_left(shift);
        else word_right(shift);
        // Returning here keeps QTextEdit from making its own word move as well. These moves work
        // in a read-only area too.
        return;
    }
    // With Shift held, QTextEdit would insert a line separator within the block; enter_key makes a
    // new block either way.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isReadOnly()) return enter_key();
    // QTextEdit's own handling would undo without setting changed.
    if (!isReadOnly() && e->matches(QKeySequence::Undo)) return undo_edit();
    // Printable text and tabs are typed through type_text, so that they can be completed. Other
    // control characters, and keys without text such as the arrows, fall through to QTextEdit.
    const QString t = e->text();
    if (!isReadOnly() && !shortcut && !t.isEmpty() && ((t[0] >= u' ' && t[0] != u'\x7f') || t[0] == u'\t'))
        return type_text(t.toUtf8().toStdString());
    QTextEdit::keyPressEvent(e);
}

// Typed text replaces the selection; a completion is left selected, so
// that further typing replaces it.
void ZuvText::type_text(const std::string &text) {
    // With "print" in the text and its "nt" selected as a completion, typing n removes "nt" and
    // completes "prin" again: "nt" goes in at 3 and only "t", positions 4 to 5, stays selected.
    int s = textCursor().selectionStart();
    remove_selection();
    int n = insert_text(text, s);
    if (completion_pending) select_pos(completion_start, completion_end, false);
    else select_pos(s + n, s + n, true);
}

void ZuvText::enter_key() {
    std::string insert = "\n";
    if (autoindent) {
        // The indent is read before the selection is removed, in byte offsets like t; the
        // insertion below needs a document position instead.
        int s = sel_start();
        std::string t = bytes();
        int from = s;
        while (from > 0 && t[size_t(from - 1)] != '\n') from--;
        // Only blanks before the caret are copied: with two leading tabs and the caret between
        // them, the new line gets one.
        int to = from;
        while (to < s && (t[size_t(to)] == ' ' || t[size_t(to)] == '\t')) to++;
        insert += t.substr(size_t(from), size_t(to - from));
    }
    int at = textCursor().selectionStart();
    remove_selection();
    int n = insert_text(insert, at);
    if (completion_pending) select_pos(completion_start, completion_end, false);
    else select_pos(at + n, at + n, true);
}

// Moves to the delimiter before the selection, not to the word after it. The search starts one
// byte back, so repeated moves get on: in "one two" the caret goes from 7 to 3 and then to 0. With
// Shift the end of the selection stays fixed.
void ZuvText::word_left(bool shift) {
    std::string t = bytes();
    int s = sel_start(), e = sel_end();
    int l = s - 1;
    while (l >= 0 && !delimiter(t[size_t(l)])) l--;
    int target = l < 0 ? 0 : l;
    if (shift) select_bytes(e, target, true);
    else select_bytes(target, target, true);
}

void ZuvText::word_right(bool shift) {
    std::string t = bytes();
    const int len = int(t.size());
    int s = sel_start(), e = sel_end();
    // The caret's own newline line (the displayed line would differ below
    // a wrapped line and stop every move).
    int here = line_at(t, s);
    // The search starts after the end of the selection and stops on the next delimiter: in "one
    // two" from 0 to 3. It does not leave the line: in "ab\ncd" the caret stops at 2, and a
    // further move finds offset 3 on another line and steps back to 2.
    int f = e;
    for (;;) {
        f++;
        if (f > len) {
            f = len;
            break;
        }
        int line = line_at(t, f);
        char ch = f < len ? t[size_t(f)] : '\0';
        if (!delimiter(ch) && line == here) continue;
        if (line != here) f--;
        break;
    }
    if (shift) select_bytes(s, f, true);
    else select_bytes(f, f, true);
}

// QTextEdit calls this for pasted and dropped content. Only the plain text is used, and it takes
// the path through insert_text, so the text is marked as changed.
void ZuvText::insertFromMimeData(const QMimeData *source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    paste_text(source->text().toUtf8().toStdString());
}

void ZuvText::paste_text(const std::string &text) {
    int s = textCursor().selectionStart();
    remove_selection();
    int n = insert_text(text, s);
    select_pos(s + n, s + n, true);
}

void ZuvText::inputMethodEvent(QInputMethodEvent *e) {
    // Set before the base class handles the event, because that changes the block and so runs the
    // colourer, which reads the flag. An event without composing text, as when the input is
    // committed, lets colouring resume.
    input_method = !e->preeditString().isEmpty();
    if (!e->commitString().isEmpty()) changed = true;
    QTextEdit::inputMethodEvent(e);
}

// ---- scroll view and lookup ------------------------------------------------

ZuvTextScroll::ZuvTextScroll(const QRect &frame, QWidget *parent) : QFrame(parent) {
    setObjectName("scroll_list");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BORDER);
    setGeometry(frame);
}

// A visible bar that follows one of the area's own bars both ways.
static QScrollBar *mirror(QScrollBar *own, Qt::Orientation o, const QRect &frame, int follow,
                          QWidget *parent) {
    auto *bar = new QScrollBar(o, parent);
    bar->setGeometry(frame);
    bar->setRange(own->minimum(), own->maximum());
    bar->setPageStep(own->pageStep());
    bar->setSingleStep(own->singleStep());
    bar->setValue(own->value());
    QObject::connect(own, &QScrollBar::rangeChanged, bar, [own, bar](int lo, int hi) {
        // A scroll bar sends no signal when its page step changes, so the steps are copied along
        // with the range.
        bar->setPageStep(own->pageStep());
        bar->setSingleStep(own->singleStep());
        bar->setRange(lo, hi);
    });
    // The two connections do not call each other forever: a bar signals only when its value really
    // changes.
    QObject::connect(own, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    QObject::connect(bar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    set_follow(bar, follow);
    bar->show();
    return bar;
}

void ZuvTextScroll::attach(ZuvText *t, bool vertical, bool horizontal) {
    // The area must have its final place before this, as the bars are laid along its edges.
    // QRect::right is the last pixel inside: an area at 0 that is 100 wide has right 99, and its
    // bar starts at 100.
    const QRect area = t->geometry();
    if (vertical)
        mirror(t->verticalScrollBar(), Qt::Vertical, QRect(area.right() + 1, area.top(), BAR, area.height()),
               0x1434, this);
    if (horizontal)
        mirror(t->horizontalScrollBar(), Qt::Horizontal,
               QRect(area.left(), area.bottom() + 1, area.width(), BAR), 0x4234, this);
    t->has_vertical = vertical;
    t->has_horizontal = horizontal;
}

void ZuvTextScroll::resizeEvent(QResizeEvent *) { follow_children(this); }

// The test passed to the lookup accepts text areas only, which is what the static_cast relies on.
ZuvText *text_lookup(gui_call &c, const char *id) {
    return static_cast<ZuvText *>(
        control_lookup(c, id, "TEXTEDIT", [](QWidget *w) { return dynamic_cast<ZuvText *>(w) != nullptr; }));
}
