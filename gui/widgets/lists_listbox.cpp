// List boxes: a flat list of texts with one selected item at most.
// Selections and invocations are reported as _Select and _Invoke events.
// The LISTBOX statements also work on tree boxes, through ZuvItemList.
#include "gui/widgets/lists.h"

#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/lists_row_width.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QStyledItemDelegate>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

bool items_iless(const QByteArray &a, const QByteArray &b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; i++) {
        int x = std::tolower(static_cast<unsigned char>(a[i])),
            y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

namespace {

QListWidgetItem *new_item(const char *text) {
    auto *it = new QListWidgetItem(QString::fromUtf8(text));
    it->setData(ITEM_BYTES, QByteArray(text));
    return it;
}

QByteArray bytes_of(const QListWidgetItem *it) { return it->data(ITEM_BYTES).toByteArray(); }

// The size of every row, while all rows are equally high: the row height
// and the widest row's width, which is what the view would find by
// measuring every row after each change. Rows of another height (a text
// with a line break, or in a taller font) switch the list back to
// measuring each row.
class row_size : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override {
        if (widths.empty()) return QStyledItemDelegate::sizeHint(o, i);
        return QSize(widths.rbegin()->first, height);
    }
    QSize measure(const QStyleOptionViewItem &o, const QModelIndex &i) const {
        return QStyledItemDelegate::sizeHint(o, i);
    }
    std::map<int, int> widths; // width -> rows of that width
    int height = -1;

    // Plain rows (printable ASCII, not ending in a blank) measure as their
    // text's advance in the list's font plus fixed margins, all equally
    // high: no text layout is made for them. The first ones are measured
    // both ways; any difference turns the short way off for the list.
    std::optional<QFontMetricsF> metrics;
    int plain_extra = 0, plain_height = -1, plain_checked = 0;
    bool plain_ok = true;
    QFont font;

    // Once the short way has held for the first rows, the interpreter's
    // thread measures the plain rows it hands over itself, with a font of
    // its own (a font is not shared between threads); the toolkit thread
    // compares the first of those as well.
    std::atomic<bool> ahead{false};
    QString font_text;                           // the font, set before `ahead`
    std::optional<QFont> thread_font;            // interpreter thread only
    std::optional<QFontMetricsF> thread_metrics; // interpreter thread only
    std::optional<row_width> thread_widths;      // interpreter thread only
    int ahead_checked = 0;
    static bool plain(const QString &t) {
        if (t.isEmpty() || t.back() == u' ') return false;
        for (QChar ch : t)
            if (ch.unicode() < 0x20 || ch.unicode() > 0x7e) return false;
        return true;
    }
    QSize plain_size(const QString &t) const {
        return QSize(int(std::ceil(metrics->horizontalAdvance(t))) + plain_extra, plain_height);
    }
};

class ZuvListBox : public QListWidget, public ZuvItemList {
public:
    ZuvListBox(const char *name, QWidget *parent) : QListWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        // A new list box may be the one a list statement's name now finds.
        registry_changed();
        sizes = new row_size(this);
        setItemDelegate(sizes);
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // A selection the program makes is reported as well, as the
        // toolkit did; nothing is reported while nothing is selected.
        connect(this, &QListWidget::itemSelectionChanged, this, [this] { report("ZVls", selected_item()); });
        connect(this, &QListWidget::itemActivated, this,
                [this](QListWidgetItem *it) { report("ZVli", row(it)); });
    }

    ~ZuvListBox() override { registry_changed(); }

    int item_count() const override { return count(); }
    QByteArray item_text(int i) const override { return bytes_of(item(i)); }
    void add_item(const char *text) override {
        quietly(
            [&] {
                QListWidgetItem *it = new_item(text);
                addItem(it);
                counted(it, 1);
            },
            true);
    }
    void insert_item(int i, const char *text) override {
        quietly(
            [&] {
                QListWidgetItem *it = new_item(text);
                insertItem(i, it);
                counted(it, 1);
            },
            true);
    }
    bool remove_text(const QByteArray &text) override {
        for (int i = 0; i < count(); i++)
            if (bytes_of(item(i)) == text) {
                remove_item(i);
                return true;
            }
        return false;
    }
    void remove_item(int i) override {
        quietly([&] {
            counted(item(i), -1);
            delete takeItem(i);
        });
    }
    void clear_items() override {
        quietly([&] { clear(); });
        sizes->widths.clear();
        sizes->height = -1;
        setUniformItemSizes(true);
    }
    void select_item(int i) override {
        if (i < 0) return clearSelection();
        setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(i));
    }
    int selected_item() const override {
        const QList<QListWidgetItem *> s = selectedItems();
        return s.isEmpty() ? -1 : row(s.first());
    }
    void sort_items() override {
        quietly([&] {
            std::vector<QListWidgetItem *> items;
            while (count() > 0) items.push_back(takeItem(0));
            std::stable_sort(items.begin(), items.end(), [](QListWidgetItem *a, QListWidgetItem *b) {
                return items_iless(bytes_of(a), bytes_of(b));
            });
            for (QListWidgetItem *it : items) addItem(it);
        });
    }

private:
    row_size *sizes;

    // Counts a row's size in (+1) or out (-1) while the rows are uniform.
public:
    // The width of the next row to be added, measured by the interpreter's
    // thread, or -1.
    int premeasured = -1;

    // Interpreter thread: measures a plain row's text before it is queued.
    void prepare(gui_call &c) {
        if (!sizes->ahead.load(std::memory_order_acquire)) return;
        if (!row_width::plain(c.text)) return;
        if (!sizes->thread_widths) {
            sizes->thread_font.emplace();
            sizes->thread_font->fromString(sizes->font_text);
            sizes->thread_metrics.emplace(*sizes->thread_font);
            sizes->thread_widths.emplace(
                [m = &*sizes->thread_metrics](std::string_view s) {
                    return m->horizontalAdvance(QString::fromLatin1(s.data(), qsizetype(s.size())));
                },
                [f = &*sizes->thread_font](std::string_view s) {
                    QTextLayout layout(QString::fromLatin1(s.data(), qsizetype(s.size())), *f);
                    layout.beginLayout();
                    layout.createLine();
                    layout.endLayout();
                    qsizetype glyphs = 0;
                    for (const QGlyphRun &run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
                    return glyphs < qsizetype(s.size());
                });
        }
        c.measured = int(std::ceil(sizes->thread_widths->advance(c.text)));
    }

private:
    QSize row_measure(QListWidgetItem *it) {
        const QString t = it->text();
        const bool plain = sizes->plain_ok && row_size::plain(t);
        const int ahead = premeasured;
        premeasured = -1;
        if (plain && ahead >= 0 && sizes->ahead.load(std::memory_order_relaxed)) {
            const QSize s(ahead + sizes->plain_extra, sizes->plain_height);
            if (sizes->ahead_checked >= 32) return s;
            if (s == sizes->plain_size(t)) {
                sizes->ahead_checked++;
                return s;
            }
            sizes->ahead.store(false, std::memory_order_relaxed);
        }
        if (plain && sizes->plain_checked >= 32) return sizes->plain_size(t);
        QStyleOptionViewItem o;
        initViewItemOption(&o);
        const QSize s = sizes->measure(o, indexFromItem(it));
        if (plain) {
            if (!sizes->metrics) {
                sizes->font = o.font;
                sizes->metrics.emplace(o.font);
                sizes->plain_extra = s.width() - int(std::ceil(sizes->metrics->horizontalAdvance(t)));
                sizes->plain_height = s.height();
            }
            if (sizes->plain_size(t) != s) sizes->plain_ok = false;
            else if (++sizes->plain_checked == 32) {
                sizes->font_text = sizes->font.toString();
                sizes->ahead.store(true, std::memory_order_release);
            }
        }
        return s;
    }

    void counted(QListWidgetItem *it, int k) {
        if (!uniformItemSizes()) return;
        const QSize s = row_measure(it);
        if (k > 0 && sizes->height >= 0 && s.height() != sizes->height) {
            setUniformItemSizes(false);
            sizes->widths.clear();
            return;
        }
        sizes->height = s.height();
        int &n = sizes->widths[s.width()];
        n += k;
        if (n <= 0) sizes->widths.erase(s.width());
    }

    // Changes of the items are silent and keep the selected item selected;
    // when it goes, nothing is selected.
    // An addition (`adding`) keeps every item, so the chosen one is not
    // looked for.
    template <class F> void quietly(F change, bool adding = false) {
        QListWidgetItem *chosen = selected_item() >= 0 ? item(selected_item()) : nullptr;
        QSignalBlocker silent(this);
        change();
        if (adding && chosen) {
            if (currentItem() != chosen || !chosen->isSelected())
                setCurrentItem(chosen, QItemSelectionModel::ClearAndSelect);
            return;
        }
        for (int i = 0; chosen && i < count(); i++)
            if (item(i) == chosen) return setCurrentItem(chosen, QItemSelectionModel::ClearAndSelect);
        clearSelection();
    }
    void report(const char (&code)[5], int index) {
        ZuvMessage m = control_message(this, code);
        m.value = index;
        send_message(this, m);
    }
};

ZuvItemList *listbox(gui_call &c) {
    return dynamic_cast<ZuvItemList *>(control_lookup(
        c, arg_s(c, 0), "LISTBOX", [](QWidget *w) { return dynamic_cast<ZuvItemList *>(w) != nullptr; }));
}

} // namespace

// LISTBOX x1,y1 TO x2,y2, id$, scrollbars, view$
ZUV_METHOD(CREATELISTBOX) {
    ZuvView *parent = control_parent(c, arg_s(c, 1));
    if (!parent) return;
    auto *l = new ZuvListBox(arg_s(c, 0), parent);
    place_list(l, arg_rect(c, 0), arg_i(c, 4), parent);
}

// LISTBOX ADD id$, item$. Once the list is found, later runs of the same
// statement come with it (and their text in c.text) without being waited for.
ZUV_METHOD(LISTBOXADD1) {
    if (c.target) {
        auto *l = static_cast<ZuvItemList *>(c.target);
        if (auto *box = dynamic_cast<ZuvListBox *>(l)) box->premeasured = c.measured;
        return l->add_item(c.text.c_str());
    }
    if (ZuvItemList *l = listbox(c)) {
        l->add_item(arg_s(c, 1));
        c.resolved = l;
    }
}

// LISTBOX ADD id$, position, item$: the new item becomes item position.
ZUV_METHOD(LISTBOXADD2) {
    ZuvItemList *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos >= 1 && pos <= l->item_count() + 1) l->insert_item(pos - 1, arg_s(c, 1));
}

// Interpreter thread: a row for a list box found before is measured there.
static gui_prepare_register prepare_add(LISTBOXADD1, [](gui_call &c) {
    if (auto *box = dynamic_cast<ZuvListBox *>(static_cast<ZuvItemList *>(c.target))) box->prepare(c);
});

// LISTBOX REMOVE id$, item$: the first item with exactly that text.
ZUV_METHOD(REMOVEITEM) {
    ZuvItemList *l = listbox(c);
    if (l && !l->remove_text(QByteArray(arg_s(c, 1)))) gui_error(c, "Item not found");
}

// LISTBOX REMOVE id$, position
ZUV_METHOD(LISTBOXREMOVE) {
    ZuvItemList *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos >= 1 && pos <= l->item_count()) l->remove_item(pos - 1);
}

// LISTBOX CLEAR id$
ZUV_METHOD(CLEARITEMS) {
    if (ZuvItemList *l = listbox(c)) l->clear_items();
}

// LISTBOX SELECT id$, position: 0 selects nothing; a position without an
// item changes nothing.
ZUV_METHOD(LISTBOXSELECT) {
    ZuvItemList *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos == 0) l->select_item(-1);
    else if (pos >= 1 && pos <= l->item_count()) l->select_item(pos - 1);
}

// LISTBOX SORT id$: by text, letter case ignored.
ZUV_METHOD(LISTSORT) {
    if (ZuvItemList *l = listbox(c)) l->sort_items();
}

// LISTBOX GET$ id$, position
ZUV_FUNCTION(fLISTBOXGET) {
    ZuvItemList *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos < 1 || pos > l->item_count()) return gui_error(c, "Item not found");
    c.result = l->item_text(pos - 1).toStdString();
}

// LISTBOX COUNT id$
ZUV_FUNCTION(fLISTBOXCOUNT) {
    if (ZuvItemList *l = listbox(c)) c.number = l->item_count();
}

// LISTBOX GET id$: the selected position, 0 when none.
ZUV_FUNCTION(fLISTBOXGETNUM) {
    if (ZuvItemList *l = listbox(c)) c.number = l->selected_item() + 1;
}
