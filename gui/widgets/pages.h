// Views that hold views: the pages of tab, split and stack views are
// registered views of their own, named after their holder.
#pragma once

#include "gui/widgets/controls.h"

#include <string>

class ZuvView;

// A new, registered page named `name` (not yet placed in its holder).
ZuvView *new_page(const std::string &name);
// Removes a page with everything on it: registry entries, drawings, widgets.
void remove_page(ZuvView *page);
// Places a holder (tab, split or stack view) at its frame in the parent
// view, with the window's resizing mode, and shows it.
void place_holder(QWidget *holder, const QRect &frame);
// The holder's pages are named holder id + number; numbers beyond this
// stop the program rather than make a window of a million views.
constexpr int MAX_PAGES = 1000;
