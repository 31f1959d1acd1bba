// List boxes: a flat list of texts with one selected item at most.
// Selections and invocations are reported as _Select and _Invoke events.
#include "gui/widgets/lists.h"

#include "builtins/function_codes.h"
#include "gui/graphics/view.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>

namespace {

class ZuvListBox : public QListWidget {
public:
    ZuvListBox(const char *name, QWidget *parent) : QListWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        setSelectionMode(QAbstractItemView::SingleSelection);
        // A selection the program makes is reported as well, as the
        // toolkit did; nothing is reported while nothing is selected.
        connect(this, &QListWidget::itemSelectionChanged, this, [this] { report("ZVls", selected_row()); });
        connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *it) { report("ZVli", row(it)); });
    }
    int selected_row() const {
        const QList<QListWidgetItem *> s = selectedItems();
        return s.isEmpty() ? -1 : row(s.first());
    }
    // Changes of the items are silent and keep the selected item selected;
    // when it goes, nothing is selected.
    template <class F> void quietly(F change) {
        QListWidgetItem *chosen = selected_row() >= 0 ? item(selected_row()) : nullptr;
        QSignalBlocker silent(this);
        change();
        for (int i = 0; chosen && i < count(); i++)
            if (item(i) == chosen) return setCurrentItem(chosen, QItemSelectionModel::ClearAndSelect);
        clearSelection();
    }

private:
    void report(const char (&code)[5], int index) {
        ZuvMessage m = control_message(this, code);
        m.value = index;
        send_message(this, m);
    }
};

QListWidgetItem *new_item(const char *text) {
    auto *it = new QListWidgetItem(QString::fromUtf8(text));
    it->setData(ITEM_BYTES, QByteArray(text));
    return it;
}

QByteArray bytes_of(const QListWidgetItem *it) { return it->data(ITEM_BYTES).toByteArray(); }

ZuvListBox *listbox(gui_call &c) {
    return static_cast<ZuvListBox *>(control_lookup(
        c, arg_s(c, 0), "LISTBOX", [](QWidget *w) { return dynamic_cast<ZuvListBox *>(w) != nullptr; }));
}

// Byte comparison without regard to ASCII letter case.
bool iless(const QByteArray &a, const QByteArray &b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace

// LISTBOX x1,y1 TO x2,y2, id$, scrollbars, view$
ZUV_METHOD(CREATELISTBOX) {
    ZuvView *parent = control_parent(c, arg_s(c, 1));
    if (!parent) return;
    auto *l = new ZuvListBox(arg_s(c, 0), parent);
    place_list(l, arg_rect(c, 0), arg_i(c, 4), parent);
}

// LISTBOX ADD id$, item$
ZUV_METHOD(LISTBOXADD1) {
    if (ZuvListBox *l = listbox(c)) l->quietly([&] { l->addItem(new_item(arg_s(c, 1))); });
}

// LISTBOX ADD id$, position, item$: the new item becomes item position.
ZUV_METHOD(LISTBOXADD2) {
    ZuvListBox *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos >= 1 && pos <= l->count() + 1) l->quietly([&] { l->insertItem(pos - 1, new_item(arg_s(c, 1))); });
}

// LISTBOX REMOVE id$, item$: the first item with exactly that text.
ZUV_METHOD(REMOVEITEM) {
    ZuvListBox *l = listbox(c);
    if (!l) return;
    const QByteArray text(arg_s(c, 1));
    for (int i = 0; i < l->count(); i++)
        if (bytes_of(l->item(i)) == text) return l->quietly([&] { delete l->takeItem(i); });
    gui_error(c, "Item not found");
}

// LISTBOX REMOVE id$, position
ZUV_METHOD(LISTBOXREMOVE) {
    ZuvListBox *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos >= 1 && pos <= l->count()) l->quietly([&] { delete l->takeItem(pos - 1); });
}

// LISTBOX CLEAR id$
ZUV_METHOD(CLEARITEMS) {
    if (ZuvListBox *l = listbox(c)) l->quietly([&] { l->clear(); });
}

// LISTBOX SELECT id$, position: 0 selects nothing.
ZUV_METHOD(LISTBOXSELECT) {
    ZuvListBox *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos == 0) {
        l->clearSelection();
    } else if (pos >= 1 && pos <= l->count()) {
        l->setCurrentRow(pos - 1, QItemSelectionModel::ClearAndSelect);
        l->scrollToItem(l->item(pos - 1));
    }
}

// LISTBOX SORT id$: by text, letter case ignored.
ZUV_METHOD(LISTSORT) {
    ZuvListBox *l = listbox(c);
    if (!l) return;
    l->quietly([&] {
        std::vector<QListWidgetItem *> items;
        while (l->count() > 0) items.push_back(l->takeItem(0));
        std::stable_sort(items.begin(), items.end(),
                         [](QListWidgetItem *a, QListWidgetItem *b) { return iless(bytes_of(a), bytes_of(b)); });
        for (QListWidgetItem *it : items) l->addItem(it);
    });
}

// LISTBOX GET$ id$, position
ZUV_FUNCTION(fLISTBOXGET) {
    ZuvListBox *l = listbox(c);
    if (!l) return;
    const int pos = arg_i(c, 0);
    if (pos < 1 || pos > l->count()) return gui_error(c, "Item not found");
    c.result = bytes_of(l->item(pos - 1)).toStdString();
}

// LISTBOX COUNT id$
ZUV_FUNCTION(fLISTBOXCOUNT) {
    if (ZuvListBox *l = listbox(c)) c.number = l->count();
}

// LISTBOX GET id$: the selected position, 0 when none.
ZUV_FUNCTION(fLISTBOXGETNUM) {
    if (ZuvListBox *l = listbox(c)) c.number = l->selected_row() + 1;
}
