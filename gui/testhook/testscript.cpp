// Test hook: when ZUV_TEST_GUI_SCRIPT names a file, its blocks of user
// actions (separated by lines "---") are played one per MESSAGE$ call,
// before the events are collected, so tests drive a running program's
// windows deterministically. Actions name windows and views by identifier:
//   close W | activate W | deactivate | appquit | resize W w h | focus V
//   key V SPEC | keydown V SPEC | keyup V SPEC     (SPEC: [ctrl+][alt+][meta+][shift+]KEY)
//   move V x y [left|middle|right] | press V x y BUTTON | release V x y BUTTON | leave V
//   drop V PATH... | pixel V x y | grab V FILE | screen FILE | print TEXT | repeat N ACTION
//   state W                                        (minimized, maximized, active, hidden)
//   click V | text V                               (click a button; print a control's text and state)
//   type V TEXT                                    (each character of TEXT as a typed key)
//   formats V [FIRST LAST]                         (the colour runs of each line of a text area, or of lines FIRST..LAST)
//   colours V                                      (per colour: its runs and characters over the whole text)
//   keyclick V SPEC                                (a key press that window shortcuts see first)
//   menu V HEAD:ITEM | menu V HEAD:SUB:ITEM        (chooses an enabled item of V's menu bar)
//   menus V                                        (prints V's menu bar and every item's state)
//   popup print | popup choose LABEL | popup dismiss
//   dialog print | dialog click LABEL | dialog type TEXT | dialog accept | dialog cancel | dialog key SPEC
//   item V N [double]                              (clicks row N of a list or tree, counted from 1 over all rows)
//   tab V N                                        (clicks tab N of a tab view)
//   splitdrag V POS                                (drags a split view's divider to POS)
//   spin V up|down | spin V type NUMBER            (arrow step, or a typed number and Return)
//   pickdate V YYYY-MM-DD                          (picks a day in a date field's pop-up calendar)
//   header V N                                     (clicks the header of column N of a column box)
//   columns V                                      (prints a column box's columns in the order shown)
//   widen V N W                                    (drags the right border of column N to make it W wide)
//   tip V                                          (rests the pointer on V: prints the tooltip shown)
// A blocking dialog or pop-up menu plays the next block while it is open,
// and so does the question a save panel asks before it replaces a file.
#include "gui/testhook/testhook.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeView>
#include <QAbstractItemView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <climits>
#include <map>
#include <tuple>
#include <QAction>
#include <QDir>
#include <QActionGroup>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <cstdio>
#include <cstdlib>

namespace {

const test_hook_host *host = nullptr;
void play_block();
std::vector<QStringList> blocks;
size_t next_block = 0;
bool loaded = false;

void load() {
    loaded = true;
    const char *path = std::getenv("ZUV_TEST_GUI_SCRIPT");
    if (!path || !*path) return;
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QStringList block;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line == "---") {
            blocks.push_back(block);
            block.clear();
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            block << line;
        }
    }
    blocks.push_back(block);
}

QWidget *widget(const QString &name) { return host->widget(name.toUtf8().constData()); }

QWidget *window(const QString &name) { return host->window(widget(name)); }

Qt::MouseButton button(const QString &b) {
    if (b == "right") return Qt::RightButton;
    if (b == "middle") return Qt::MiddleButton;
    return Qt::LeftButton;
}

struct key_spec {
    int key = 0;
    Qt::KeyboardModifiers mods;
    QString text;
};

key_spec parse_key(const QString &spec) {
    key_spec k;
    QStringList parts = spec.split('+');
    QString name = parts.takeLast();
    for (const QString &m : parts) {
        if (m == "ctrl") k.mods |= Qt::ControlModifier;
        else if (m == "alt") k.mods |= Qt::AltModifier;
        else if (m == "meta") k.mods |= Qt::MetaModifier;
        else if (m == "shift") k.mods |= Qt::ShiftModifier;
    }
    static const struct {
        const char *name;
        int key;
    } names[] = {{"left", Qt::Key_Left},         {"right", Qt::Key_Right},         {"up", Qt::Key_Up},
                 {"down", Qt::Key_Down},         {"home", Qt::Key_Home},           {"end", Qt::Key_End},
                 {"insert", Qt::Key_Insert},     {"backspace", Qt::Key_Backspace}, {"tab", Qt::Key_Tab},
                 {"enter", Qt::Key_Return},      {"esc", Qt::Key_Escape},          {"pageup", Qt::Key_PageUp},
                 {"pagedown", Qt::Key_PageDown}, {"del", Qt::Key_Delete},          {"print", Qt::Key_Print},
                 {"scroll", Qt::Key_ScrollLock}, {"pause", Qt::Key_Pause},         {"shift", Qt::Key_Shift},
                 {"space", Qt::Key_Space}};
    for (const auto &n : names)
        if (name == n.name) k.key = n.key;
    if (!k.key && name.size() > 1 && name[0] == 'f') k.key = Qt::Key_F1 + name.mid(1).toInt() - 1;
    if (!k.key && name.size() == 1) {
        QChar ch = name[0];
        k.key = ch.toUpper().unicode();
        k.text = (k.mods & Qt::ShiftModifier) ? QString(ch.toUpper()) : QString(ch);
        if (k.mods & Qt::ControlModifier && ch.isLetter())
            k.text = QString(QChar(ch.toUpper().unicode() - '@'));
    }
    if (k.key == Qt::Key_Tab) k.text = "\t";
    if (k.key == Qt::Key_Space) k.text = " ";
    return k;
}

void send_key(QWidget *w, QEvent::Type type, const key_spec &k) {
    QKeyEvent e(type, k.key, k.mods, k.text);
    QApplication::sendEvent(w, &e);
}

void mouse(QWidget *w, QEvent::Type type, const QStringList &a, Qt::MouseButton b, Qt::MouseButtons held) {
    QPointF local(a.value(2).toDouble(), a.value(3).toDouble());
    QMouseEvent e(type, local, w->mapToGlobal(local), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

Qt::MouseButtons held_buttons;

// Exported by QtGui for key simulation: offers a key press to the
// shortcuts first, as a real key press does.
} // namespace
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);
namespace {

QByteArray label_of(const QObject *o) {
    QVariant l = o->property("zuvLabel");
    if (l.isValid()) return l.toByteArray();
    if (auto *a = qobject_cast<const QAction *>(o)) return a->text().replace("&&", "&").toUtf8();
    if (auto *b = qobject_cast<const QAbstractButton *>(o)) return b->text().replace("&&", "&").toUtf8();
    return QByteArray();
}

// Chooses the item at the end of a path of labels, as a click would.
void choose_menu_item(QWidget *w, const QString &path) {
    QMenuBar *bar = w ? w->findChild<QMenuBar *>("menubar") : nullptr;
    if (!bar) return;
    QList<QByteArray> parts = path.toUtf8().split(':');
    QList<QAction *> actions = bar->actions();
    for (int i = 0; i < parts.size(); i++) {
        QAction *hit = nullptr;
        for (QAction *a : actions) {
            if (a->isSeparator() || label_of(a) != parts[i]) continue;
            if (i + 1 < parts.size() && !a->menu()) continue;
            hit = a;
            break;
        }
        if (!hit || !hit->isEnabled()) return;
        if (i + 1 == parts.size()) {
            hit->trigger();
            return;
        }
        actions = hit->menu()->actions();
    }
}

// One menu as text: "text [keys] (off) (x)" per item, as displayed, submenus in braces,
// radio items marked "(r)".
QByteArray menu_text(QMenu *m) {
    QByteArray out;
    for (QAction *act : m->actions()) {
        if (!out.isEmpty()) out += " | ";
        if (act->isSeparator()) {
            out += "--";
            continue;
        }
        out += act->text().toUtf8();
        if (!act->shortcut().isEmpty()) out += " [" + act->shortcut().toString().toUtf8() + "]";
        if (!act->isEnabled()) out += " (off)";
        if (act->actionGroup() && act->actionGroup()->isExclusive()) out += " (r)";
        if (act->isChecked()) out += " (x)";
        if (act->menu()) out += " {" + menu_text(act->menu()) + "}";
    }
    return out;
}

void print_menus(QWidget *w, const QString &name) {
    QMenuBar *bar = w ? w->findChild<QMenuBar *>("menubar") : nullptr;
    if (!bar) {
        std::printf("menus %s: none\n", name.toUtf8().constData());
    } else {
        std::printf("menus %s: %d,%d %dx%d\n", name.toUtf8().constData(), bar->x(), bar->y(), bar->width(),
                    bar->height());
        for (QAction *act : bar->actions())
            if (act->menu())
                std::printf("  %s {%s}\n", label_of(act).constData(), menu_text(act->menu()).constData());
    }
    std::fflush(stdout);
}

void popup_action(const QStringList &a, const QString &line) {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        std::printf("popup: none\n");
        std::fflush(stdout);
        return;
    }
    const QString what = a.value(1);
    if (what == "print") {
        QByteArray items;
        for (QAction *act : menu->actions()) {
            if (!items.isEmpty()) items += '|';
            items += act->isSeparator() ? QByteArray("--") : "[" + label_of(act) + "]";
            if (menu->actionGeometry(act).height() <= 0) items += " (hidden)";
        }
        std::printf("popup at %d,%d: %s\n", menu->pos().x(), menu->pos().y(), items.constData());
        std::fflush(stdout);
    } else if (what == "choose") {
        QByteArray label = line.section(' ', 2, -1, QString::SectionSkipEmpty).toUtf8();
        for (QAction *act : menu->actions())
            if (!act->isSeparator() && label_of(act) == label) {
                menu->setActiveAction(act);
                QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(menu, &e);
                return;
            }
    } else if (what == "dismiss") {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(menu, &e);
    }
}

void dialog_action(const QStringList &a, const QString &line) {
    QWidget *d = QApplication::activeModalWidget();
    if (!d) {
        std::printf("dialog: none\n");
        std::fflush(stdout);
        return;
    }
    const QString what = a.value(1);
    const QString rest = line.section(' ', 2, -1, QString::SectionSkipEmpty);
    if (what == "print") {
        QByteArray out = "dialog \"" + d->windowTitle().toUtf8() + "\"";
        if (auto *box = qobject_cast<QMessageBox *>(d)) {
            static const char *const icons[] = {"none", "information", "warning", "critical", "question"};
            int icon = int(box->icon());
            out += QByteArray(" ") + (icon >= 0 && icon < 5 ? icons[icon] : "?");
            out += " text \"" + box->text().toUtf8() + "\" buttons";
            for (QAbstractButton *b : box->buttons()) out += " [" + label_of(b) + "]";
            if (box->defaultButton()) out += " default [" + label_of(box->defaultButton()) + "]";
        } else if (auto *fd = qobject_cast<QFileDialog *>(d)) {
            static const char *const modes[] = {"any", "existing", "directory", "existing-files"};
            int m = int(fd->fileMode());
            out += QByteArray(" ") + (m >= 0 && m < 4 ? modes[m] : "?");
            out += fd->acceptMode() == QFileDialog::AcceptSave ? " save" : " open";
            if (fd->testOption(QFileDialog::ShowDirsOnly)) out += " dirs-only";
            // Folders below the test's own are shown relative to it.
            QString dir = fd->directory().absolutePath(), rel = QDir::current().relativeFilePath(dir);
            out += " in " + (rel.startsWith("..") ? dir : "./" + rel).toUtf8();
            if (auto *edit = fd->findChild<QLineEdit *>("fileNameEdit"))
                out += " name \"" + edit->text().toUtf8() + "\"";
        }
        std::printf("%s\n", out.constData());
        std::fflush(stdout);
    } else if (what == "click") {
        QByteArray label = rest.toUtf8();
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
            if (b->isVisible() && label_of(b) == label) {
                b->click();
                return;
            }
        std::fprintf(stderr, "test script: no button \"%s\"\n", label.constData());
    } else if (what == "type") {
        if (auto *edit = d->findChild<QLineEdit *>("fileNameEdit")) edit->setText(rest);
    } else if (what == "accept") {
        // A save panel asks before it replaces a file: the next block
        // answers that question while it is open.
        if (qobject_cast<QFileDialog *>(d))
            QTimer::singleShot(0, d, [] {
                if (qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) play_block();
            });
        if (auto *dlg = qobject_cast<QDialog *>(d)) dlg->accept();
    } else if (what == "cancel") {
        if (auto *dlg = qobject_cast<QDialog *>(d)) dlg->reject();
    } else if (what == "key") {
        key_spec k = parse_key(a.value(2));
        QWidget *target = d->focusWidget() ? d->focusWidget() : d;
        send_key(target, QEvent::KeyPress, k);
        send_key(target, QEvent::KeyRelease, k);
    }
}

// Row n of a list or tree, counting every row in outline order.
QModelIndex nth_row(QAbstractItemModel *m, int n, const QModelIndex &parent, int &seen) {
    for (int r = 0; r < m->rowCount(parent); r++) {
        QModelIndex i = m->index(r, 0, parent);
        if (seen++ == n) return i;
        QModelIndex below = nth_row(m, n, i, seen);
        if (below.isValid()) return below;
    }
    return QModelIndex();
}
QModelIndex nth_row(QAbstractItemModel *m, int n) {
    int seen = 0;
    return n >= 0 ? nth_row(m, n, QModelIndex(), seen) : QModelIndex();
}

// A left click at p in w.
void click_at(QWidget *w, QPoint p) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

void act(const QString &line);

void act(const QString &line) {
    QStringList a = line.split(' ', Qt::SkipEmptyParts);
    const QString cmd = a.value(0);
    QWidget *w = a.size() > 1 ? widget(a[1]) : nullptr;
    if (cmd == "repeat") {
        QString rest = line.section(' ', 2, -1, QString::SectionSkipEmpty);
        for (int i = 0, n = a.value(1).toInt(); i < n; i++) act(rest);
    } else if (cmd == "close" && window(a.value(1))) window(a[1])->close();
    else if (cmd == "activate" && window(a.value(1))) {
        window(a[1])->raise();
        window(a[1])->activateWindow();
        QApplication::setActiveWindow(window(a[1]));
    } else if (cmd == "deactivate") QApplication::setActiveWindow(nullptr);
    else if (cmd == "appquit") {
        QEvent e(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &e);
    } else if (cmd == "resize" && window(a.value(1)))
        window(a[1])->resize(a.value(2).toInt(), a.value(3).toInt());
    else if (cmd == "focus" && w) w->setFocus(Qt::OtherFocusReason);
    else if (cmd == "type" && w) {
        // Every character of the rest of the line, as typed keys.
        for (QChar ch : line.section(' ', 2, -1)) {
            key_spec k;
            k.key = ch.toUpper().unicode();
            k.text = ch;
            send_key(w, QEvent::KeyPress, k);
            send_key(w, QEvent::KeyRelease, k);
        }
    } else if (cmd == "formats" && qobject_cast<QTextEdit *>(w)) {
        // The colour runs of every line of a text area (or of a range of lines).
        QTextDocument *d = qobject_cast<QTextEdit *>(w)->document();
        const int first = a.size() > 3 ? a[2].toInt() : 1, last = a.size() > 3 ? a[3].toInt() : INT_MAX;
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
            if (b.blockNumber() + 1 < first || b.blockNumber() + 1 > last) continue;
            std::printf("formats %s %d:", a[1].toUtf8().constData(), b.blockNumber() + 1);
            for (const QTextLayout::FormatRange &r : b.layout()->formats()) {
                QColor col = r.format.foreground().color();
                std::printf(" %d+%d=%d,%d,%d", r.start, r.length, col.red(), col.green(), col.blue());
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    } else if (cmd == "colours" && qobject_cast<QTextEdit *>(w)) {
        // Over the whole text: per colour, how many runs and characters.
        QTextDocument *d = qobject_cast<QTextEdit *>(w)->document();
        std::map<std::tuple<int, int, int>, std::pair<long, long>> seen;
        long uncoloured = 0;
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
            long covered = 0;
            for (const QTextLayout::FormatRange &r : b.layout()->formats()) {
                QColor col = r.format.foreground().color();
                auto &n = seen[{col.red(), col.green(), col.blue()}];
                n.first++;
                n.second += r.length;
                covered += r.length;
            }
            uncoloured += std::max(0L, long(b.length() - 1) - covered);
        }
        std::printf("colours %s: %d lines", a[1].toUtf8().constData(), d->blockCount());
        for (const auto &[col, n] : seen)
            std::printf(", %d,%d,%d %ld runs %ld chars", std::get<0>(col), std::get<1>(col), std::get<2>(col),
                        n.first, n.second);
        std::printf(", %ld uncoloured\n", uncoloured);
        std::fflush(stdout);
    } else if ((cmd == "key" || cmd == "keydown" || cmd == "keyup") && w) {
        key_spec k = parse_key(a.value(2));
        if (cmd != "keyup") send_key(w, QEvent::KeyPress, k);
        if (cmd != "keydown") send_key(w, QEvent::KeyRelease, k);
    } else if (cmd == "keyclick" && w) {
        key_spec k = parse_key(a.value(2));
        QWidget *target = w->focusWidget() ? w->focusWidget() : w;
        if (!qt_sendShortcutOverrideEvent(target, 0, k.key, k.mods, k.text, false, 1))
            send_key(target, QEvent::KeyPress, k);
        send_key(target, QEvent::KeyRelease, k);
    } else if (cmd == "menus") {
        print_menus(w, a.value(1));
    } else if (cmd == "menu" && w) {
        choose_menu_item(w, line.section(' ', 2, -1, QString::SectionSkipEmpty));
    } else if (cmd == "popup") {
        popup_action(a, line);
    } else if (cmd == "dialog") {
        dialog_action(a, line);
    } else if (cmd == "move" && w) {
        if (!w->property("zuvEntered").toBool()) {
            QPointF local(a.value(2).toDouble(), a.value(3).toDouble());
            QEnterEvent e(local, local, w->mapToGlobal(local));
            QApplication::sendEvent(w, &e);
            w->setProperty("zuvEntered", true);
        }
        mouse(w, QEvent::MouseMove, a, Qt::NoButton, held_buttons);
    } else if (cmd == "press" && w) {
        held_buttons |= button(a.value(4));
        mouse(w, QEvent::MouseButtonPress, a, button(a.value(4)), held_buttons);
    } else if (cmd == "release" && w) {
        held_buttons &= ~Qt::MouseButtons(button(a.value(4)));
        mouse(w, QEvent::MouseButtonRelease, a, button(a.value(4)), held_buttons);
    } else if (cmd == "leave" && w) {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
        w->setProperty("zuvEntered", false);
    } else if (cmd == "drop" && w) {
        QMimeData mime;
        QList<QUrl> urls;
        for (int i = 2; i < a.size(); i++) urls << QUrl::fromLocalFile(a[i]);
        mime.setUrls(urls);
        QPoint at(1, 1);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &drop);
        }
    } else if (cmd == "pixel" && w) {
        QImage img = w->grab().toImage();
        int x = a.value(2).toInt(), y = a.value(3).toInt();
        QColor px = img.valid(x, y) ? img.pixelColor(x, y) : QColor();
        std::printf("pixel %s %d,%d: %d %d %d\n", a[1].toUtf8().constData(), x, y, px.red(), px.green(),
                    px.blue());
        std::fflush(stdout);
    } else if (cmd == "grab" && w) {
        w->grab().save(a.value(2));
    } else if (cmd == "screen") {
        if (QScreen *s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(a.value(1));
    } else if (cmd == "state" && window(a.value(1))) {
        QWidget *win = window(a[1]);
        std::printf("state %s:%s%s%s%s\n", a[1].toUtf8().constData(), win->isMinimized() ? " minimized" : "",
                    win->isMaximized() ? " maximized" : "", win->isActiveWindow() ? " active" : "",
                    win->isVisible() ? "" : " hidden");
        std::fflush(stdout);
    } else if (cmd == "click" && w) {
        // A user's click on a button or check box (the widget or one inside it).
        QAbstractButton *b = qobject_cast<QAbstractButton *>(w);
        if (!b) b = w->findChild<QAbstractButton *>();
        if (b) b->click();
    } else if (cmd == "text" && w) {
        // What a control shows: its text, and for buttons whether ticked and enabled.
        QString text;
        QLineEdit *edit = qobject_cast<QLineEdit *>(w);
        if (!edit) edit = w->findChild<QLineEdit *>();
        QAbstractButton *b = qobject_cast<QAbstractButton *>(w);
        if (auto *te = qobject_cast<QTextEdit *>(w)) text = te->toPlainText();
        else if (auto *te2 = w->findChild<QTextEdit *>()) text = te2->toPlainText();
        else if (edit) text = edit->text();
        else if (b) text = b->text();
        std::printf("text %s: [%s]%s%s\n", a[1].toUtf8().constData(), text.toUtf8().constData(),
                    b && b->isCheckable() ? (b->isChecked() ? " on" : " off") : "",
                    w->isEnabled() ? "" : " disabled");
        std::fflush(stdout);
    } else if (cmd == "item" && qobject_cast<QAbstractItemView *>(w)) {
        auto *view = qobject_cast<QAbstractItemView *>(w);
        // A column box shows rows it has just made a moment later.
        QMetaObject::invokeMethod(view, "publish", Qt::DirectConnection);
        QModelIndex at = nth_row(view->model(), a.value(2).toInt() - 1);
        if (!at.isValid()) {
            std::fprintf(stderr, "test script: no row %s in %s\n", a.value(2).toUtf8().constData(),
                         a[1].toUtf8().constData());
            return;
        }
        view->scrollTo(at);
        const QPoint p = view->visualRect(at).center();
        QWidget *port = view->viewport();
        auto send = [port, p](QEvent::Type t, Qt::MouseButtons held) {
            QMouseEvent e(t, QPointF(p), QPointF(port->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        if (a.value(3) == "double") {
            send(QEvent::MouseButtonDblClick, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, Qt::NoButton);
        }
    } else if (cmd == "tab" && qobject_cast<QTabWidget *>(w)) {
        QTabBar *bar = qobject_cast<QTabWidget *>(w)->tabBar();
        const QPoint p = bar->tabRect(a.value(2).toInt() - 1).center();
        click_at(bar, p);
    } else if (cmd == "splitdrag" && qobject_cast<QSplitter *>(w)) {
        auto *split = qobject_cast<QSplitter *>(w);
        QSplitterHandle *h = split->handle(1);
        const QPoint grip = h->rect().center();
        const bool across = split->orientation() == Qt::Horizontal;
        const int to = a.value(2).toInt();
        const QPoint dest(across ? to + grip.x() : grip.x(), across ? grip.y() : to + grip.y());
        auto send = [h](QEvent::Type t, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
            const QPoint global = h->parentWidget()->mapToGlobal(at);
            QMouseEvent e(t, QPointF(h->mapFromGlobal(global)), QPointF(global), b, held, Qt::NoModifier);
            QApplication::sendEvent(h, &e);
        };
        send(QEvent::MouseButtonPress, h->geometry().topLeft() + grip, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, dest, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, dest, Qt::LeftButton, Qt::NoButton);
    } else if (cmd == "spin" && w &&
               (qobject_cast<QAbstractSpinBox *>(w) || w->findChild<QAbstractSpinBox *>())) {
        // A spin control's box, or a date field (stepping its day section).
        QAbstractSpinBox *spin = qobject_cast<QAbstractSpinBox *>(w);
        if (!spin) spin = w->findChild<QAbstractSpinBox *>();
        if (a.value(2) == "up") spin->stepUp();
        else if (a.value(2) == "down") spin->stepDown();
        else if (a.value(2) == "type") {
            QLineEdit *edit = spin->findChild<QLineEdit *>();
            edit->selectAll();
            for (QChar ch : a.value(3)) {
                QKeyEvent press(QEvent::KeyPress, ch.unicode(), Qt::NoModifier, QString(ch));
                QApplication::sendEvent(spin, &press);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(spin, &enter);
        }
    } else if (cmd == "pickdate" && w) {
        auto *edit = qobject_cast<QDateEdit *>(w);
        if (!edit) edit = w->findChild<QDateEdit *>();
        const QDate d = QDate::fromString(a.value(2), "yyyy-MM-dd");
        if (edit && d.isValid()) {
            // What a click on the day does: the calendar selects it and closes.
            QCalendarWidget *cal = edit->calendarWidget();
            cal->setSelectedDate(d);
            emit cal->clicked(d);
        }
    } else if (cmd == "header" && qobject_cast<QTreeView *>(w)) {
        QHeaderView *head = qobject_cast<QTreeView *>(w)->header();
        const int col = a.value(2).toInt() - 1;
        const QPoint p(head->sectionViewportPosition(col) + head->sectionSize(col) / 2, head->height() / 2);
        click_at(head->viewport(), p);
    } else if (cmd == "widen" && qobject_cast<QTreeView *>(w)) {
        QHeaderView *head = qobject_cast<QTreeView *>(w)->header();
        QWidget *port = head->viewport();
        const int col = a.value(2).toInt() - 1;
        const int edge = head->sectionViewportPosition(col) + head->sectionSize(col) - 1,
                  y = head->height() / 2;
        const int to = edge + a.value(3).toInt() - head->sectionSize(col);
        auto send = [port, y](QEvent::Type t, int x, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(t, QPointF(x, y), QPointF(port->mapToGlobal(QPoint(x, y))), b, held,
                          Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        };
        send(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    } else if (cmd == "columns" && qobject_cast<QTreeView *>(w)) {
        QHeaderView *head = qobject_cast<QTreeView *>(w)->header();
        QAbstractItemModel *m = head->model();
        std::printf("columns %s:", a[1].toUtf8().constData());
        for (int v = 0; v < head->count(); v++) {
            const int col = head->logicalIndex(v);
            std::printf(" [%s %d]", m->headerData(col, Qt::Horizontal).toString().toUtf8().constData(),
                        head->sectionSize(col));
        }
        if (head->isSortIndicatorShown() && head->sortIndicatorSection() >= 0)
            std::printf(" sorted by %d %s", head->sortIndicatorSection() + 1,
                        head->sortIndicatorOrder() == Qt::AscendingOrder ? "up" : "down");
        std::printf("\n");
        std::fflush(stdout);
    } else if (cmd == "tip" && w) {
        const QPoint p = w->rect().center();
        QHelpEvent e(QEvent::ToolTip, p, w->mapToGlobal(p));
        QApplication::sendEvent(w, &e);
        const QPalette pal = QToolTip::palette();
        const QColor bg = pal.color(QPalette::ToolTipBase), fg = pal.color(QPalette::ToolTipText);
        // A widget without a tooltip ignores the request.
        const bool shown = e.isAccepted() && QToolTip::isVisible();
        std::printf("tip %s: [%s] %d,%d,%d on %d,%d,%d\n", a[1].toUtf8().constData(),
                    shown ? QToolTip::text().toUtf8().constData() : "(none)", fg.red(), fg.green(), fg.blue(),
                    bg.red(), bg.green(), bg.blue());
        std::fflush(stdout);
        QToolTip::hideText();
    } else if (cmd == "print") {
        std::printf("%s\n", line.mid(6).toUtf8().constData());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "test script: cannot do \"%s\"\n", line.toUtf8().constData());
    }
}

void play_block() {
    if (!loaded) load();
    if (next_block >= blocks.size()) return;
    for (const QString &line : blocks[next_block++]) {
        act(line);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void zuvtesthook_run_block(const test_hook_host *h) {
    host = h;
    play_block();
}
