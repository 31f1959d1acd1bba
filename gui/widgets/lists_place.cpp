// The placement list and tree boxes share: bars cut into the frame, then a
// wrapper that holds the list and its bars.
#include "gui/widgets/lists.h"

#include "gui/graphics/window.h"

#include <QScrollBar>

namespace {
constexpr int BAR = 14;
}

ZuvListScroll::ZuvListScroll(const QRect &frame, QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("scroll_list"));
    setGeometry(frame);
}

void ZuvListScroll::resizeEvent(QResizeEvent *) {
    if (list) list->setGeometry(rect());
}

void place_list(QAbstractScrollArea *list, const QRect &frame, int scrollbars, QWidget *parent) {
    // The bars take their room from the list's frame; the wrapper adds it back.
    QRect f = frame;
    if (scrollbars == 1 || scrollbars == 3) f.setRight(f.right() - BAR);
    if (scrollbars > 2) f.setBottom(f.bottom() - BAR);
    const bool horizontal = scrollbars == 2 || scrollbars == 3;
    const bool vertical = scrollbars != 0 && scrollbars != 2;
    ZuvWindow *win = window_of(parent);
    const int mode = !win || win->layout == -1 ? 0x1234 : win->layout;
    list->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (scrollbars == 0) {
        list->setGeometry(f);
        set_follow(list, mode);
        list->show();
        return;
    }
    QRect outer = f;
    if (vertical) outer.setRight(outer.right() + BAR);
    if (horizontal) outer.setBottom(outer.bottom() + BAR);
    auto *scroll = new ZuvListScroll(outer, parent);
    list->setParent(scroll);
    scroll->list = list;
    list->setGeometry(scroll->rect());
    list->show();
    set_follow(scroll, mode);
    scroll->show();
}
