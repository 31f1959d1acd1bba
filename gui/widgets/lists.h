// List widgets: what list boxes and tree boxes share — the frame
// arithmetic of their scroll bars, the "scroll_list" wrapper, and items
// that keep the program's own bytes.
#pragma once

#include "gui/widgets/controls.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QFrame>

// The text of an item as the program gave it; shown as UTF-8.
constexpr int ITEM_BYTES = Qt::UserRole + 1;

// What the LISTBOX statements work on: a list box, or a tree box, which
// shows its items as a list too. Indices count from 0 over the items shown.
class ZuvItemList {
public:
    virtual ~ZuvItemList() = default;
    virtual int item_count() const = 0;
    virtual QByteArray item_text(int i) const = 0;
    virtual void add_item(const char *text) = 0;
    virtual void insert_item(int i, const char *text) = 0; // 0 <= i <= item_count()
    virtual bool remove_text(const QByteArray &text) = 0;  // the first item with that text
    virtual void remove_item(int i) = 0;
    virtual void clear_items() = 0;
    virtual void select_item(int i) = 0;   // -1 selects nothing
    virtual int selected_item() const = 0; // -1 when none
    virtual void sort_items() = 0;
};

// Byte order without regard to ASCII letter case.
bool items_iless(const QByteArray &a, const QByteArray &b);

// The wrapper around a list with scroll bars; the list fills it.
class ZuvListScroll : public QFrame {
public:
    ZuvListScroll(const QRect &frame, QWidget *parent);
    QWidget *list = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;
};

// Places a new list (already a child of parent, named) at the frame of
// LISTBOX/TREEBOX x1,y1 TO x2,y2 with the scroll bar kind, wrapped in a
// "scroll_list" when it has bars, and shows it.
void place_list(QAbstractScrollArea *list, const QRect &frame, int scrollbars, QWidget *parent);

class QComboBox;
class QLabel;

// A drop box: a label and a pop-up field that shows the marked item. The
// container carries the identifier; choices are reported as <id>:<label>.
class ZuvDropBox : public QWidget {
public:
    ZuvDropBox(const char *name, const QString &label, QWidget *parent);
    ~ZuvDropBox() override;
    QSize sizeHint() const override;
    QLabel *label;
    QComboBox *combo;
    int divider = 0;

protected:
    void resizeEvent(QResizeEvent *e) override;
    // Keys that reach the container belong to its field.
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
};
