/*
 * Keeps registrations in three vectors that share one index, so adding or removing an entry must
 * change all three alike. Name lookups go through ViewNum's linear scan, which makes the earliest
 * of several equal names hide the later ones until it is removed.
 */
#include "gui/qt/zuvlist.h"

#include "gui/qt/gui.h"

#include <cstdio>
#include <cstring>

int ZuvList::ViewNum(const char *name) const {
    if (!name) return -1;
    for (size_t i = 0; i < names.size(); i++)
        if (std::strcmp(names[i].c_str(), name) == 0) return int(i);
    return -1;
}

void ZuvList::AddView(const char *name, QWidget *view, int type) {
    // A null name is stored as "", which GetView("") can find but GetView(nullptr) cannot.
    names.emplace_back(name ? name : "");
    views.push_back(view);
    types.push_back(type);
    registry_changed();
}

void ZuvList::DelView(const char *name) {
    int i = ViewNum(name);
    if (i < 0) return;
    names.erase(names.begin() + i);
    views.erase(views.begin() + i);
    types.erase(types.begin() + i);
    registry_changed();
}

void ZuvList::DelViewsOf(const QWidget *view) {
    bool changed = false;
    // Runs from the end so that an erase shifts only entries already checked: with views A, B, A,
    // index 2 goes first, then 0.
    for (size_t i = views.size(); i-- > 0;) {
        if (views[i] != view) continue;
        names.erase(names.begin() + long(i));
        views.erase(views.begin() + long(i));
        types.erase(types.begin() + long(i));
        changed = true;
    }
    if (changed) registry_changed();
}

void ZuvList::DelAll() {
    names.clear();
    views.clear();
    types.clear();
}

QWidget *ZuvList::GetView(const char *name) const {
    int i = ViewNum(name);
    return i < 0 ? nullptr : views[size_t(i)];
}

int ZuvList::GetType(const char *name) const {
    int i = ViewNum(name);
    return i < 0 ? 0 : types[size_t(i)];
}

QWidget *ZuvList::ItemAt(int i) const { return i < 0 || i >= CountItems() ? nullptr : views[size_t(i)]; }

void ZuvList::PrintOut() const {
    std::printf("\n");
    for (const std::string &n : names) std::printf("\t%s\n", n.c_str());
    std::printf("\n");
}
