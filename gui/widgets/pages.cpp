// Pages of tab, split and stack views: made and registered like VIEW,
// removed like VIEW REMOVE.
#include "gui/widgets/pages.h"

#include "gui/graphics/view.h"

ZuvView *new_page(const std::string &name) {
    auto *page = new ZuvView(QRect(0, 0, 100, 100), name.c_str(), nullptr);
    gui->registry.AddView(name.c_str(), page, 1);
    return page;
}

void remove_page(ZuvView *page) {
    if (!page) return;
    remove_children(page);
    page->flush();
    for (auto hook : removal_hooks) hook(page);
    unregister_widget(page);
    if (gui->last_moved == page) gui->last_moved = nullptr;
    delete page;
}

void place_holder(QWidget *holder, const QRect &frame) {
    holder->setGeometry(frame);
    set_follow(holder, new_view_mode(window_of(holder)));
    holder->show();
}
