// Tree boxes: an outline of texts with one selected item at most.
// Positions count over the full list: every item in outline order,
// including those hidden under collapsed items. The LISTBOX statements
// see a tree box as the list of the items it shows.
#include "gui/widgets/lists.h"

#include "engine/function_codes.h"
#include "gui/graphics/view.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <vector>

namespace {

// Whether an item is open (its subitems shown) is kept with the item: the
// view keeps an entry for every item it has opened, and an entry for each
// of many items without subitems would make every change of the tree
// cost as much as the tree is long. The view opens an item when it gets
// its first subitem, if it is open then.
constexpr int ITEM_OPEN = Qt::UserRole + 3;

QTreeWidgetItem *new_item(const char *text) {
    auto *it = new QTreeWidgetItem(QStringList(QString::fromUtf8(text)));
    it->setData(0, ITEM_BYTES, QByteArray(text));
    it->setData(0, ITEM_OPEN, true);
    return it;
}

bool is_open(const QTreeWidgetItem *it) { return it->data(0, ITEM_OPEN).toBool(); }

void set_open(QTreeWidgetItem *it, bool open) {
    it->setData(0, ITEM_OPEN, open);
    if (it->childCount() > 0) it->setExpanded(open);
}

// After subitems came: the view opens the item as the item says.
void show_open(QTreeWidgetItem *it) {
    if (it && it->childCount() > 0 && it->isExpanded() != is_open(it)) it->setExpanded(is_open(it));
}

QByteArray bytes_of(const QTreeWidgetItem *it) { return it->data(0, ITEM_BYTES).toByteArray(); }

class ZuvTreeBox : public QTreeWidget, public ZuvItemList {
public:
    ZuvTreeBox(const char *name, QWidget *parent) : QTreeWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        // A new tree box may be the one a list statement's name now finds.
        registry_changed();
        setSelectionMode(QAbstractItemView::SingleSelection);
        setHeaderHidden(true);
        setColumnCount(1);
        // A double click invokes; it does not fold.
        setExpandsOnDoubleClick(false);
        connect(this, &QTreeWidget::itemSelectionChanged, this,
                [this] { report("ZVts", selected_position()); });
        connect(this, &QTreeWidget::itemActivated, this,
                [this](QTreeWidgetItem *it, int) { report("ZVti", position_of(it)); });
        // The user opening or closing an item.
        connect(this, &QTreeWidget::itemExpanded, this,
                [](QTreeWidgetItem *it) { it->setData(0, ITEM_OPEN, true); });
        connect(this, &QTreeWidget::itemCollapsed, this,
                [](QTreeWidgetItem *it) { it->setData(0, ITEM_OPEN, false); });
    }
    ~ZuvTreeBox() override { registry_changed(); }
    // The full list.
    std::vector<QTreeWidgetItem *> all() const {
        std::vector<QTreeWidgetItem *> items;
        for (QTreeWidgetItemIterator i(const_cast<ZuvTreeBox *>(this)); *i; ++i) items.push_back(*i);
        return items;
    }
    // Full-list position from 0, -1 when not there.
    int position_of(const QTreeWidgetItem *it) const {
        int n = 0;
        for (QTreeWidgetItemIterator i(const_cast<ZuvTreeBox *>(this)); *i; ++i, ++n)
            if (*i == it) return n;
        return -1;
    }
    int selected_position() const {
        const QList<QTreeWidgetItem *> s = selectedItems();
        return s.isEmpty() ? -1 : position_of(s.first());
    }
    // Removes an item together with everything under it.
    void remove_subtree(QTreeWidgetItem *it) {
        quietly([this, it] {
            if (QTreeWidgetItem *p = it->parent()) p->removeChild(it);
            else takeTopLevelItem(indexOfTopLevelItem(it));
            delete it;
        });
    }
    // Appends a top-level item, or puts it before `there`, at its level.
    void insert_before(QTreeWidgetItem *there, const char *text) {
        quietly(
            [&] {
                QTreeWidgetItem *it = new_item(text);
                if (!there) addTopLevelItem(it);
                else if (QTreeWidgetItem *p = there->parent()) p->insertChild(p->indexOfChild(there), it);
                else insertTopLevelItem(indexOfTopLevelItem(there), it);
            },
            true);
    }

    // As a list (the LISTBOX statements): the items shown, those under a
    // folded item left out.
    std::vector<QTreeWidgetItem *> shown() const {
        std::vector<QTreeWidgetItem *> items;
        for (QTreeWidgetItemIterator i(const_cast<ZuvTreeBox *>(this)); *i; ++i) {
            QTreeWidgetItem *up = (*i)->parent();
            while (up && is_open(up)) up = up->parent();
            if (!up) items.push_back(*i);
        }
        return items;
    }
    int item_count() const override { return int(shown().size()); }
    QByteArray item_text(int i) const override { return bytes_of(shown()[i]); }
    void add_item(const char *text) override { insert_before(nullptr, text); }
    void insert_item(int i, const char *text) override {
        std::vector<QTreeWidgetItem *> items = shown();
        insert_before(i < int(items.size()) ? items[i] : nullptr, text);
    }
    bool remove_text(const QByteArray &text) override {
        for (QTreeWidgetItem *it : shown())
            if (bytes_of(it) == text) {
                remove_subtree(it);
                return true;
            }
        return false;
    }
    void remove_item(int i) override { remove_subtree(shown()[i]); }
    void clear_items() override {
        quietly([this] { clear(); });
    }
    void select_item(int i) override {
        if (i < 0) return clearSelection();
        QTreeWidgetItem *it = shown()[i];
        setCurrentItem(it, 0, QItemSelectionModel::ClearAndSelect);
        scrollToItem(it);
    }
    int selected_item() const override {
        const QList<QTreeWidgetItem *> s = selectedItems();
        if (s.isEmpty()) return -1;
        std::vector<QTreeWidgetItem *> items = shown();
        auto at = std::find(items.begin(), items.end(), s.first());
        return at == items.end() ? -1 : int(at - items.begin());
    }
    // Every item keeps its subitems; each level is put in order.
    void sort_items() override {
        quietly([this] {
            // The view forgets which items taken out of the tree were open.
            sortChildren(invisibleRootItem());
            for (QTreeWidgetItem *it : all()) show_open(it);
        });
    }

    // Changes of the items are silent and keep the selected item selected;
    // when it goes, nothing is selected. An addition (`adding`) keeps
    // every item, so the chosen one is not looked for.
    template <class F> void quietly(F change, bool adding = false) {
        const QList<QTreeWidgetItem *> s = selectedItems();
        QTreeWidgetItem *chosen = s.isEmpty() ? nullptr : s.first();
        QSignalBlocker silent(this);
        change();
        if (chosen && adding) {
            if (currentItem() != chosen || !chosen->isSelected())
                setCurrentItem(chosen, 0, QItemSelectionModel::ClearAndSelect);
        } else if (chosen && position_of(chosen) >= 0)
            setCurrentItem(chosen, 0, QItemSelectionModel::ClearAndSelect);
        else clearSelection();
    }
    QTreeWidgetItem *at(int pos) const { // pos from 1
        if (pos < 1) return nullptr;
        std::vector<QTreeWidgetItem *> items = all();
        return pos <= int(items.size()) ? items[pos - 1] : nullptr;
    }

private:
    static void sortChildren(QTreeWidgetItem *p) {
        QList<QTreeWidgetItem *> kids = p->takeChildren();
        std::stable_sort(kids.begin(), kids.end(), [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
            return items_iless(bytes_of(a), bytes_of(b));
        });
        p->addChildren(kids);
        for (QTreeWidgetItem *k : kids) sortChildren(k);
    }
    void report(const char (&code)[5], int index) {
        ZuvMessage m = control_message(this, code);
        m.value = index;
        send_message(this, m);
    }
};

bool is_tree(QWidget *w) { return dynamic_cast<ZuvTreeBox *>(w) != nullptr; }

ZuvTreeBox *treebox(gui_call &c) {
    return static_cast<ZuvTreeBox *>(control_lookup(c, arg_s(c, 0), "TREEBOX", is_tree));
}

// The first item of the full list with exactly that text.
QTreeWidgetItem *find_item(const ZuvTreeBox *t, const char *text) {
    const QByteArray want(text);
    for (QTreeWidgetItem *it : t->all())
        if (bytes_of(it) == want) return it;
    return nullptr;
}

} // namespace

// TREEBOX x1,y1 TO x2,y2, id$, scrollbars, view$
ZUV_METHOD(TREEBOX1) {
    ZuvView *parent = control_parent(c, arg_s(c, 1));
    if (!parent) return;
    auto *t = new ZuvTreeBox(arg_s(c, 0), parent);
    place_list(t, arg_rect(c, 0), arg_i(c, 4), parent);
}

// TREEBOX ADD id$, item$: a top-level item, expanded. Once the box is
// found, later runs of the statement come with it (and their text in
// c.text) without being waited for.
ZUV_METHOD(TREEBOX2) {
    if (c.target) return static_cast<ZuvTreeBox *>(c.target)->insert_before(nullptr, c.text.c_str());
    if (ZuvTreeBox *t = treebox(c)) {
        t->insert_before(nullptr, arg_s(c, 1));
        c.resolved = t;
    }
}

// TREEBOX ADD id$, head$, item$, expanded: the new item goes directly
// under the head, as its first subitem; expanded < 1 folds the head.
ZUV_METHOD(TREEBOX3) {
    ZuvTreeBox *t = treebox(c);
    if (!t) return;
    QTreeWidgetItem *head = find_item(t, arg_s(c, 1));
    if (!head) return gui_error(c, "Item not found");
    t->quietly(
        [&] {
            QTreeWidgetItem *it = new_item(arg_s(c, 2));
            head->insertChild(0, it);
            if (arg_n(c, 0) < 1) head->setData(0, ITEM_OPEN, false);
            show_open(head);
        },
        true);
}

// TREEBOX ADD id$, item$, position: before the item at that full-list
// position, at its level; beyond the end, a top-level item at the end.
ZUV_METHOD(TREEBOX12) {
    if (ZuvTreeBox *t = treebox(c)) t->insert_before(t->at(std::max(arg_i(c, 0), 1)), arg_s(c, 1));
}

// TREEBOX CLEAR id$
ZUV_METHOD(TREEBOX4) {
    if (ZuvTreeBox *t = treebox(c)) t->quietly([t] { t->clear(); });
}

// TREEBOX REMOVE id$, item$: the first with that text, and its subitems.
ZUV_METHOD(TREEBOX5) {
    ZuvTreeBox *t = treebox(c);
    if (!t) return;
    QTreeWidgetItem *it = find_item(t, arg_s(c, 1));
    if (!it) return gui_error(c, "Item not found");
    t->remove_subtree(it);
}

// TREEBOX REMOVE id$, position
ZUV_METHOD(TREEBOX8) {
    ZuvTreeBox *t = treebox(c);
    if (!t) return;
    if (QTreeWidgetItem *it = t->at(arg_i(c, 0))) t->remove_subtree(it);
}

// TREEBOX REMOVE id$, head$, item$: the first item of that text under
// any head of that text, heads taken in order.
ZUV_METHOD(TREEBOX9) {
    ZuvTreeBox *t = treebox(c);
    if (!t) return;
    const QByteArray head(arg_s(c, 1)), want(arg_s(c, 2));
    for (QTreeWidgetItem *h : t->all()) {
        if (bytes_of(h) != head) continue;
        for (QTreeWidgetItemIterator i(h); *i; ++i) {
            if (*i == h) continue;
            // The iterator walks on past h's subtree: stop at its end.
            QTreeWidgetItem *up = *i;
            while (up && up != h) up = up->parent();
            if (!up) break;
            if (bytes_of(*i) == want) return t->remove_subtree(*i);
        }
    }
    gui_error(c, "Item not found");
}

// TREEBOX SELECT id$, position: 1 selects nothing; a larger position
// selects that item of the full list, without scrolling.
ZUV_METHOD(TREEBOX7) {
    ZuvTreeBox *t = treebox(c);
    if (!t) return;
    const int pos = arg_i(c, 0);
    if (pos == 1) t->clearSelection();
    else if (pos > 1)
        if (QTreeWidgetItem *it = t->at(pos)) t->setCurrentItem(it, 0, QItemSelectionModel::ClearAndSelect);
}

// TREEBOX EXPAND id$, head$ and TREEBOX COLLAPSE id$, head$
ZUV_METHOD(TREEBOX10) {
    ZuvTreeBox *t = treebox(c);
    if (!t) return;
    QTreeWidgetItem *it = find_item(t, arg_s(c, 1));
    if (!it) return gui_error(c, "Item not found");
    t->quietly([it] { set_open(it, true); });
}

ZUV_METHOD(TREEBOX11) {
    ZuvTreeBox *t = treebox(c);
    if (!t) return;
    QTreeWidgetItem *it = find_item(t, arg_s(c, 1));
    if (!it) return gui_error(c, "Item not found");
    t->quietly([it] { set_open(it, false); });
}

// TREEBOX GET$ id$, position: a tree box of that name that has the item;
// the search goes on through the registered views.
ZUV_FUNCTION(fTREEBOXGET) {
    int pos = arg_i(c, 0);
    QWidget *w = control_lookup(c, arg_s(c, 0), "TREEBOX", [pos](QWidget *x) {
        return is_tree(x) && static_cast<ZuvTreeBox *>(x)->at(pos);
    });
    if (w) c.result = bytes_of(static_cast<ZuvTreeBox *>(w)->at(pos)).toStdString();
}

// TREEBOX COUNT id$: the full list.
ZUV_FUNCTION(fTREEBOXCOUNT) {
    if (ZuvTreeBox *t = treebox(c)) c.number = double(t->all().size());
}

// TREEBOX GET id$: the selected full-list position, 0 when none.
ZUV_FUNCTION(fTREEBOXGETNUM) {
    if (ZuvTreeBox *t = treebox(c)) c.number = t->selected_position() + 1;
}
