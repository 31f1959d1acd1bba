// Menus of the program: the menu bar of a view, its menus and items, and
// the shortcut description shared by menu items and window shortcuts.
#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QMenu>
#include <QString>

class QAction;
class QActionGroup;
class QMenuBar;

// A menu or submenu made by MENU or SUBMENU. Labels are kept as the
// program gave them; the toolkit shows them with "&" doubled.
class ZuvMenu : public QMenu {
public:
    ZuvMenu(const QByteArray &label, QWidget *parent);
    QByteArray label;
    QActionGroup *radio = nullptr; // exclusive group while in radio mode
    void set_radio(bool on);
    // Adds an item (or a separator for "--"); `what` is 'ZVme' or 'ZVsu'.
    QAction *add_item(const QByteArray &item, const QKeySequence &key, uint32_t what, const QByteArray &head,
                      const QByteArray &submenu);
};

// The label of an action as the program gave it.
QByteArray item_label(const QAction *a);
// The text the toolkit shows for a label: plain, "&" shown as itself.
QString display_label(const QByteArray &label);

// "SQ" is Command+Shift+Q, "cs" Command+Control+S, "" no shortcut.
QKeySequence parse_shortcut(const char *shortcut);
