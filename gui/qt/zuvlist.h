// The view registry: identifier -> view, in registration order. It never
// owns the views (they belong to their windows).
#pragma once

#include <string>
#include <vector>

class QWidget;

class ZuvList {
public:
    ~ZuvList() { DelAll(); }
    int ViewNum(const char *name) const; // first entry of that name, -1 if none
    void AddView(const char *name, QWidget *view, int type);
    void DelView(const char *name);
    void DelAll();
    // Removes every entry of this view, whatever its name: a view that goes
    // must not leave an entry behind, even one shadowed by an earlier name.
    void DelViewsOf(const QWidget *view);
    QWidget *GetView(const char *name) const;
    int GetType(const char *name) const;
    int CountItems() const { return int(names.size()); }
    QWidget *ItemAt(int i) const;
    void PrintOut() const;

private:
    // Three parallel lists, entry i of each belonging to one registration.
    std::vector<std::string> names;
    std::vector<QWidget *> views;
    std::vector<int> types;
};
