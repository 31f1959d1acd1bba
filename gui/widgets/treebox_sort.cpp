// TREEBOX SORT: every level of a tree box in order, letter case ignored;
// each item keeps its subitems and stays open or folded.
#include "gui/widgets/lists.h"

#include <QTreeWidget>

ZUV_METHOD(TREESORT) {
    QWidget *w = control_lookup(c, arg_s(c, 0), "TREEBOX", [](QWidget *x) {
        return qobject_cast<QTreeWidget *>(x) != nullptr && dynamic_cast<ZuvItemList *>(x) != nullptr;
    });
    if (w) dynamic_cast<ZuvItemList *>(w)->sort_items();
}
