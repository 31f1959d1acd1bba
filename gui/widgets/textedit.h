// ZuvText: the multi-line text area of TEXTEDIT. A plain-text QTextEdit
// with syntax colouring, word completion, word-wise Control moves, a
// "changed" flag, and line access for the program. Positions that the
// program sees are byte offsets into the UTF-8 text; Qt counts UTF-16
// units, so every position passes through to_pos / to_byte.
#pragma once

#include <QColor>
#include <QFrame>
#include <QSyntaxHighlighter>
#include <QTextEdit>
#include <QTextLayout>
#include <string>
#include <vector>

class ZuvText;

// Colours the lines (blocks) that Qt reports as changed, and all of them
// after a colour change.
class ZuvTextColourer : public QSyntaxHighlighter {
public:
    explicit ZuvTextColourer(ZuvText *text);

protected:
    void highlightBlock(const QString &block) override;

private:
    ZuvText *area;
};

// The newline-based line model: line k covers [starts[k], ends[k]).
struct logical_lines {
    std::vector<int> starts, ends;
};

class ZuvText : public QTextEdit {
public:
    ZuvText(const QRect &frame, const char *name, QWidget *parent);
    ~ZuvText() override;

    bool case_sensitive = false;
    bool changed = false;
    bool input_method = false;
    QColor text_colour{0, 0, 0};
    QColor char_colour{200, 0, 255};
    QColor colour[5] = {{}, {0, 0, 255}, {255, 0, 0}, {0, 200, 0}, {185, 185, 185}}; // lists 1..4
    std::vector<std::string> words[5];                                               // word colour lists 1..4
    std::string special;                                                             // special characters
    std::vector<std::string> completions;
    bool completion_on = true;
    bool completion_pending = false;
    int completion_start = 0, completion_end = 0; // document positions
    int completion_threshold = 3;
    bool wrap = true;
    bool autoindent = false;
    int text_width = -1; // "textwidth"; -1 follows the area's width
    bool has_vertical = false, has_horizontal = false;

    // The text as bytes, and conversions between byte offsets and Qt positions.
    std::string bytes() const;
    int byte_length() const { return int(bytes().size()); }
    int to_pos(int byte) const;
    int to_byte(int pos) const;
    int sel_start() const; // byte offsets of the selection
    int sel_end() const;
    void select_bytes(int anchor, int position, bool scroll);

    // Inserts at a document position, completing a single typed byte when
    // a completion word matches; sets the changed flag. Returns the length
    // inserted, in document positions.
    int insert_text(const std::string &text, int pos);
    void remove_selection();
    void select_pos(int anchor, int position, bool scroll);

    // Newline lines over a byte range, their count and the line of an offset.
    static logical_lines fill_sol_eol(const std::string &t, int start, int end);
    int count_lines() const;
    static int line_at(const std::string &t, int offset);

    // Displayed (wrapped) lines: start offset (bytes), caret line, sizes.
    int offset_at(int line) const; // 0 below, text length beyond the last line
    int current_line() const;      // 0-based, of the selection start
    double line_width(int line) const;
    double line_height(int line) const;
    void go_to_line(int line);

    void apply_wrap();
    // Colours the whole text again.
    void recolour();
    // The colour runs of one line (block), as the colouring passes give them.
    QList<QTextLayout::FormatRange> colour_runs(const QString &block) const;
    void undo_edit();
    void type_text(const std::string &text);
    void paste_text(const std::string &text); // replaces the selection

    // Colour of every byte of one line, as the colouring passes give it.
    void colour_line(const std::string &line, std::vector<QColor> &out) const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    ZuvTextColourer *colourer;
    bool in_list(int list, const std::string &w) const;
    void word_left(bool shift);
    void word_right(bool shift);
    void enter_key();
};

class QScrollBar;

// The scroll view around an area created with scroll bars ("scroll_list"):
// a sunken border, the area inside it, and bars beside and below it that
// mirror the area's own (hidden) bars.
class ZuvTextScroll : public QFrame {
public:
    ZuvTextScroll(const QRect &frame, QWidget *parent);
    void attach(ZuvText *text, bool vertical, bool horizontal);
    static constexpr int BORDER = 2, BAR = 14;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

struct gui_call;
// Control lookup of a text area (type error "TEXTEDIT" when there is none).
ZuvText *text_lookup(gui_call &c, const char *id);
// Toolkit line n (1-based) as a byte range [start, end) without its newline;
// the last line ends at the text's end (to_end) or at the toolkit's offset.
void text_line_range(ZuvText *t, int n, bool to_end, int &start, int &end);
