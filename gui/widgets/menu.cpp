// Menu bars, menus, submenus and items: MENU, SUBMENU, MENU SET and
// SUBMENU SET. Selections reach the window as 'ZVme' and 'ZVsu' messages.
#include "gui/widgets/menu.h"

#include "gui/qt/gui.h"
#include "gui/graphics/view.h"
#include "gui/graphics/window.h"

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QVariant>
#include <cctype>
#include <cstring>

QByteArray item_label(const QAction *a) { return a ? a->property("zuvLabel").toByteArray() : QByteArray(); }

QString display_label(const QByteArray &label) { return QString::fromUtf8(label).replace('&', "&&"); }

// Qt's key for a shortcut byte: letters and digits, and the other
// printable ASCII characters as themselves.
static int shortcut_key(unsigned char b) {
    if (b < 0x20 || b > 0x7e) return 0;
    return std::toupper(b);
}

QKeySequence parse_shortcut(const char *s) {
    size_t n = s ? std::strlen(s) : 0;
    if (n == 0) return QKeySequence();
    int key = shortcut_key(static_cast<unsigned char>(s[n - 1]));
    if (!key) return QKeySequence();
    // The Command key is part of every shortcut; Control is Qt's Meta.
    int mods = Qt::CTRL;
    if (n >= 2) {
        auto before_last = [&](char letter) {
            for (size_t i = 0; i < n; i++)
                if (std::tolower(static_cast<unsigned char>(s[i])) == letter) return i < n - 1;
            return false;
        };
        if (before_last('s')) mods |= Qt::SHIFT;
        if (before_last('c')) mods |= Qt::META;
        if (before_last('o')) mods |= Qt::ALT;
    }
    return QKeySequence(QKeyCombination::fromCombined(mods | key));
}

ZuvMenu::ZuvMenu(const QByteArray &label_, QWidget *parent)
    : QMenu(display_label(label_), parent), label(label_) {
    menuAction()->setProperty("zuvLabel", label);
    setSeparatorsCollapsible(false);
}

static bool plain_item(const QAction *a) { return !a->isSeparator() && !a->menu(); }

void ZuvMenu::set_radio(bool on) {
    if (on) {
        if (!radio) radio = new QActionGroup(this);
        radio->setExclusive(true);
        for (QAction *a : actions()) {
            if (!plain_item(a)) continue;
            a->setCheckable(true);
            radio->addAction(a);
        }
    } else if (radio) {
        for (QAction *a : actions()) {
            if (!plain_item(a)) continue;
            radio->removeAction(a);
            // Marks stay; unmarked items lose their empty check box.
            if (!a->isChecked()) a->setCheckable(false);
        }
        delete radio;
        radio = nullptr;
    }
}

// The view holding the bar that a menu hangs from.
static QWidget *bar_holder(QMenu *m) {
    for (QWidget *w = m; w; w = w->parentWidget())
        if (auto *bar = qobject_cast<QMenuBar *>(w)) return bar->parentWidget();
    return nullptr;
}

QAction *ZuvMenu::add_item(const QByteArray &item, const QKeySequence &key, uint32_t what,
                           const QByteArray &head, const QByteArray &submenu) {
    if (item == "--") return addSeparator();
    QAction *a = addAction(display_label(item));
    a->setProperty("zuvLabel", item);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (radio) {
        a->setCheckable(true);
        radio->addAction(a);
    }
    QObject::connect(a, &QAction::triggered, this, [this, a, item, what, head, submenu]() {
        if (!radio) {
            // A plain menu keeps its marks whatever the user chooses.
            bool mark = a->property("zuvMark").toBool();
            a->setCheckable(mark);
            a->setChecked(mark);
        } else {
            for (QAction *o : actions()) o->setProperty("zuvMark", o->isChecked());
        }
        QWidget *holder = bar_holder(this);
        ZuvWindow *w = window_of(holder);
        if (!w) return;
        ZuvMessage m;
        m.what = what;
        m.view = holder->objectName().toUtf8().toStdString();
        m.menu = head.toStdString();
        m.submenu = submenu.toStdString();
        m.text = item.toStdString();
        w->MessageReceived(m);
    });
    return a;
}

// ---- the bar ---------------------------------------------------------------

static QMenuBar *find_bar(QWidget *w) {
    if (auto *bar = qobject_cast<QMenuBar *>(w))
        if (bar->objectName() == QLatin1String("menubar")) return bar;
    for (QObject *o : w->children())
        if (o->isWidgetType())
            if (QMenuBar *bar = find_bar(static_cast<QWidget *>(o))) return bar;
    return nullptr;
}

// Keeps the bar as wide as its view and as high as its items need.
static void fit_bar(QMenuBar *bar) {
    QWidget *v = bar->parentWidget();
    bar->setGeometry(0, 0, v ? v->width() : bar->width(), bar->sizeHint().height());
    set_follow(bar, 0x1214);
}

// The view's own bar comes first: a bar of a child view found by the
// name search must not take the items meant for its parent.
static QMenuBar *bar_of(ZuvView *v, bool create) {
    QMenuBar *bar = nullptr;
    for (QObject *o : v->children())
        if (auto *b = qobject_cast<QMenuBar *>(o); b && b->objectName() == QLatin1String("menubar") && !bar)
            bar = b;
    if (!bar) bar = find_bar(v);
    if (bar || !create) return bar;
    bar = new QMenuBar(v);
    bar->setObjectName("menubar");
    bar->setNativeMenuBar(false); // a global-menu desktop would take it out of the window
    fit_bar(bar);
    bar->show();
    return bar;
}

static ZuvMenu *menu_of(QAction *a) { return a ? dynamic_cast<ZuvMenu *>(a->menu()) : nullptr; }

// The last menu of the bar labelled head, created when there is none.
static ZuvMenu *head_menu(QMenuBar *bar, const QByteArray &head) {
    ZuvMenu *m = nullptr;
    for (QAction *a : bar->actions())
        if (item_label(a) == head && menu_of(a)) m = menu_of(a);
    if (m) return m;
    m = new ZuvMenu(head, bar);
    bar->addMenu(m);
    fit_bar(bar);
    return m;
}

static QAction *first_item(QMenu *m, const QByteArray &label) {
    for (QAction *a : m->actions())
        if (!a->isSeparator() && item_label(a) == label) return a;
    return nullptr;
}

// MENU head$, item$, shortcut$, view$
ZUV_METHOD(CREATEMENU) {
    QKeySequence key = parse_shortcut(arg_s(c, 2));
    ZuvView *v = view_lookup(c, arg_s(c, 3));
    if (!v) return;
    QByteArray head(arg_s(c, 0));
    ZuvMenu *m = head_menu(bar_of(v, true), head);
    m->add_item(QByteArray(arg_s(c, 1)), key, zv_code("ZVme"), head, QByteArray());
}

// SUBMENU head$, submenu$, item$, shortcut$, view$
ZUV_METHOD(SUBMENU1) {
    QKeySequence key = parse_shortcut(arg_s(c, 3));
    if (std::strcmp(arg_s(c, 1), "--") == 0) return;
    ZuvView *v = view_lookup(c, arg_s(c, 4));
    if (!v) return;
    QByteArray head(arg_s(c, 0)), name(arg_s(c, 1));
    ZuvMenu *m = head_menu(bar_of(v, true), head);
    QAction *found = first_item(m, name);
    ZuvMenu *sub = menu_of(found);
    if (!sub) {
        sub = new ZuvMenu(name, m);
        if (found) {
            // A plain item of that label becomes the submenu, in its place.
            QList<QAction *> all = m->actions();
            QAction *before = all.value(all.indexOf(found) + 1, nullptr);
            m->insertMenu(before, sub);
            m->removeAction(found);
            delete found;
        } else {
            m->addMenu(sub);
        }
    }
    sub->add_item(QByteArray(arg_s(c, 2)), key, zv_code("ZVsu"), head, name);
}

// MENU SET head$, radio, view$
ZUV_METHOD(MENU2) {
    ZuvView *v = view_lookup(c, arg_s(c, 1));
    if (!v) return;
    QMenuBar *bar = bar_of(v, false);
    if (!bar) return;
    QByteArray head(arg_s(c, 0));
    for (QAction *a : bar->actions())
        if (item_label(a) == head) {
            if (ZuvMenu *m = menu_of(a)) m->set_radio(arg_i(c, 0) != 0);
            return;
        }
}

// SUBMENU SET head$, submenu$, radio, view$
ZUV_METHOD(SUBMENU2) {
    ZuvView *v = view_lookup(c, arg_s(c, 2));
    if (!v) return;
    QMenuBar *bar = bar_of(v, false);
    if (!bar) return;
    QByteArray head(arg_s(c, 0)), name(arg_s(c, 1));
    for (QAction *a : bar->actions()) {
        ZuvMenu *m = item_label(a) == head ? menu_of(a) : nullptr;
        if (!m) continue;
        for (QAction *s : m->actions())
            if (item_label(s) == name && menu_of(s)) {
                menu_of(s)->set_radio(arg_i(c, 0) != 0);
                return;
            }
    }
}

enum class item_option { none, disable, enable, mark, plain, remove };

// The last keyword in test order decides.
static item_option parse_item_option(const char *o, bool with_remove) {
    item_option r = item_option::none;
    if (ifind(o, "disable")) r = item_option::disable;
    if (ifind(o, "enable")) r = item_option::enable;
    if (ifind(o, "mark")) r = item_option::mark;
    if (ifind(o, "plain")) r = item_option::plain;
    if (with_remove && ifind(o, "remove")) r = item_option::remove;
    return r;
}

static void apply_option(ZuvMenu *m, QAction *a, item_option o) {
    switch (o) {
    case item_option::disable: a->setEnabled(false); break;
    case item_option::enable: a->setEnabled(true); break;
    case item_option::mark:
        a->setCheckable(true);
        a->setChecked(true);
        break;
    case item_option::plain:
        a->setChecked(false);
        if (!m->radio) a->setCheckable(false);
        break;
    case item_option::remove: m->removeAction(a); break; // detached, not destroyed
    case item_option::none: break;
    }
    for (QAction *o2 : m->actions()) o2->setProperty("zuvMark", o2->isChecked());
}

// MENU SET head$, item$, option$, view$
ZUV_METHOD(MENU3) {
    item_option o = parse_item_option(arg_s(c, 2), true);
    if (o == item_option::none) return gui_error(c, "Unknown option");
    ZuvView *v = view_lookup(c, arg_s(c, 3));
    if (!v) return;
    QMenuBar *bar = bar_of(v, false);
    if (!bar) return;
    QByteArray head(arg_s(c, 0)), item(arg_s(c, 1));
    for (QAction *a : bar->actions()) {
        ZuvMenu *m = item_label(a) == head ? menu_of(a) : nullptr;
        if (!m) continue;
        if (QAction *it = first_item(m, item)) apply_option(m, it, o);
    }
}

// SUBMENU SET head$, submenu$, item$, option$, view$
ZUV_METHOD(SUBMENU3) {
    item_option o = parse_item_option(arg_s(c, 3), false);
    if (o == item_option::none) return gui_error(c, "Unknown option");
    ZuvView *v = view_lookup(c, arg_s(c, 4));
    if (!v) return;
    QMenuBar *bar = bar_of(v, false);
    if (!bar) return;
    QByteArray head(arg_s(c, 0)), name(arg_s(c, 1)), item(arg_s(c, 2));
    for (QAction *a : bar->actions()) {
        ZuvMenu *m = item_label(a) == head ? menu_of(a) : nullptr;
        if (!m) continue;
        for (QAction *s : m->actions()) {
            ZuvMenu *sub = item_label(s) == name ? menu_of(s) : nullptr;
            if (!sub) continue;
            if (QAction *it = first_item(sub, item)) apply_option(sub, it, o);
        }
    }
}
