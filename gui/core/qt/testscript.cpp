// Test hook: when ZUV_TEST_GUI_SCRIPT names a file, its blocks of user
// actions (separated by lines "---") are played one per MESSAGE$ call,
// before the events are collected, so tests drive a running program's
// windows deterministically. Actions name windows and views by identifier:
//   close W | activate W | deactivate | appquit | resize W w h | focus V
//   key V SPEC | keydown V SPEC | keyup V SPEC     (SPEC: [ctrl+][alt+][meta+][shift+]KEY)
//   move V x y [left|middle|right] | press V x y BUTTON | release V x y BUTTON | leave V
//   drop V PATH... | pixel V x y | grab V FILE | screen FILE | print TEXT | repeat N ACTION
//   state W                                        (minimized, maximized, active, hidden)
#include "gui/core/qt/gui.h"
#include "gui/graphics/view.h"
#include "gui/graphics/window.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

// Each entry holds the action lines of one call, and next_block is the index of the first entry
// not yet played.
std::vector<QStringList> blocks;
size_t next_block = 0;
bool loaded = false;

void load() {
    // Set before the file is tried, so a missing or unreadable script is not looked for again on
    // later calls.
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
    // The last block needs no closing "---". Two separators in a row give an empty block, which
    // lets one call pass without any action.
    blocks.push_back(block);
}

// The registry is asked first, then the windows in their order, and the first match wins. Null
// means that nothing has this name at the moment; names are looked up afresh for each action,
// since views come and go.
QWidget *widget(const QString &name) {
    if (QWidget *v = gui->registry.GetView(name.toUtf8().constData())) return v;
    for (ZuvWindow *w : gui->windows)
        if (QWidget *v = find_view(w, name.toUtf8().constData())) return v;
    return nullptr;
}

// An unknown name reaches window_of as null.
ZuvWindow *window(const QString &name) { return window_of(widget(name)); }

// Any other word, or none at all, counts as the left button.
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

// The last part is the key and those before it are modifiers; unknown modifiers are ignored. For
// "ctrl+shift+a" the key is 65 ('A') and the text first becomes "A", then the control character 65
// - 64 = 1.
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
    static const struct { const char *name; int key; } names[] = {
        {"left", Qt::Key_Left}, {"right", Qt::Key_Right}, {"up", Qt::Key_Up}, {"down", Qt::Key_Down},
        {"home", Qt::Key_Home}, {"end", Qt::Key_End}, {"insert", Qt::Key_Insert}, {"backspace", Qt::Key_Backspace},
        {"tab", Qt::Key_Tab}, {"enter", Qt::Key_Return}, {"esc", Qt::Key_Escape}, {"pageup", Qt::Key_PageUp},
        {"pagedown", Qt::Key_PageDown}, {"del", Qt::Key_Delete}, {"print", Qt::Key_Print},
        {"scroll", Qt::Key_ScrollLock}, {"pause", Qt::Key_Pause}, {"shift", Qt::Key_Shift},
        {"space", Qt::Key_Space}};
    for (const auto &n : names)
        if (name == n.name) k.key = n.key;
    // "f5" gives Key_F1 + 5 - 1, which is Key_F5. The length test leaves a lone "f" to be handled
    // as a letter below.
    if (!k.key && name.size() > 1 && name[0] == 'f') k.key = Qt::Key_F1 + name.mid(1).toInt() - 1;
    if (!k.key && name.size() == 1) {
        QChar ch = name[0];
        k.key = ch.toUpper().unicode();
        k.text = (k.mods & Qt::ShiftModifier) ? QString(ch.toUpper()) : QString(ch);
        if (k.mods & Qt::ControlModifier && ch.isLetter()) k.text = QString(QChar(ch.toUpper().unicode() - '@'));
    }
    // Tab and space are found by name and so have no text yet; the other named keys keep an empty
    // one.
    if (k.key == Qt::Key_Tab) k.text = "\t";
    if (k.key == Qt::Key_Space) k.text = " ";
    return k;
}

// sendEvent delivers at once, so the handlers have run when this returns and the event can live on
// the stack.
void send_key(QWidget *w, QEvent::Type type, const key_spec &k) {
    QKeyEvent e(type, k.key, k.mods, k.text);
    QApplication::sendEvent(w, &e);
}

// Words 2 and 3 of the action are the position inside the widget; a missing one reads as 0. b is
// the button that changed, held the ones down at the time of the event.
void mouse(QWidget *w, QEvent::Type type, const QStringList &a, Qt::MouseButton b, Qt::MouseButtons held) {
    QPointF local(a.value(2).toDouble(), a.value(3).toDouble());
    QMouseEvent e(type, local, w->mapToGlobal(local), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Kept between actions and blocks, so that a move after a press is seen as a drag until the
// release.
Qt::MouseButtons held_buttons;

void act(const QString &line);

void act(const QString &line) {
    QStringList a = line.split(' ', Qt::SkipEmptyParts);
    const QString cmd = a.value(0);
    // Stays null when the name is unknown. The actions that need a view test it, and so end in the
    // message at the bottom instead of using a null pointer.
    QWidget *w = a.size() > 1 ? widget(a[1]) : nullptr;
    if (cmd == "repeat") {
        // Everything from the third word on is the action: "repeat 3 key V a" runs "key V a" three
        // times. A count that is missing or not a number gives 0 runs.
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
    } else if (cmd == "resize" && window(a.value(1))) window(a[1])->resize(a.value(2).toInt(), a.value(3).toInt());
    else if (cmd == "focus" && w) w->setFocus(Qt::OtherFocusReason);
    else if ((cmd == "key" || cmd == "keydown" || cmd == "keyup") && w) {
        key_spec k = parse_key(a.value(2));
        // "key" sends both the press and the release, the other two commands just their own half.
        if (cmd != "keyup") send_key(w, QEvent::KeyPress, k);
        if (cmd != "keydown") send_key(w, QEvent::KeyRelease, k);
    } else if (cmd == "move" && w) {
        // A real pointer enters a widget before it moves there, so the first move sends an enter
        // event. The property remembers this on the widget until "leave" clears it.
        if (!w->property("zuvEntered").toBool()) {
            QPointF local(a.value(2).toDouble(), a.value(3).toDouble());
            QEnterEvent e(local, local, w->mapToGlobal(local));
            QApplication::sendEvent(w, &e);
            w->setProperty("zuvEntered", true);
        }
        mouse(w, QEvent::MouseMove, a, Qt::NoButton, held_buttons);
    } else if (cmd == "press" && w) {
        // Qt counts the pressed button among the held ones during a press but no longer during its
        // release, so the set is changed before the event is sent in both cases.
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
        // The line was split at spaces, so a path cannot contain one.
        for (int i = 2; i < a.size(); i++) urls << QUrl::fromLocalFile(a[i]);
        mime.setUrls(urls);
        QPoint at(1, 1);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        // As in a real drag, the drop follows only if the widget accepted the enter event. Both
        // events point to mime, which must outlive them.
        if (enter.isAccepted()) {
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &drop);
        }
    } else if (cmd == "pixel" && w) {
        QImage img = w->grab().toImage();
        int x = a.value(2).toInt(), y = a.value(3).toInt();
        // A position outside the image gives an invalid colour, printed as 0 0 0.
        QColor px = img.valid(x, y) ? img.pixelColor(x, y) : QColor();
        std::printf("pixel %s %d,%d: %d %d %d\n", a[1].toUtf8().constData(), x, y, px.red(), px.green(), px.blue());
        // Flushed at once, since output to a pipe or file would otherwise wait in the buffer and
        // come out of step with the test.
        std::fflush(stdout);
    } else if (cmd == "grab" && w) {
        w->grab().save(a.value(2));
    } else if (cmd == "screen") {
        if (QScreen *s = QGuiApplication::primaryScreen()) s->grabWindow(0).save(a.value(1));
    } else if (cmd == "state" && window(a.value(1))) {
        ZuvWindow *win = window(a[1]);
        // A visible window with no other state prints nothing after the colon.
        std::printf("state %s:%s%s%s%s\n", a[1].toUtf8().constData(), win->isMinimized() ? " minimized" : "",
                    win->isMaximized() ? " maximized" : "", win->isActiveWindow() ? " active" : "",
                    win->isVisible() ? "" : " hidden");
        std::fflush(stdout);
    } else if (cmd == "print") {
        // Cut from the whole line after the six characters of "print ", so that runs of spaces
        // inside the text survive.
        std::printf("%s\n", line.mid(6).toUtf8().constData());
        std::fflush(stdout);
    } else {
        // Unknown commands and missing targets both end here; the script goes on with its next
        // action.
        std::fprintf(stderr, "test script: cannot do \"%s\"\n", line.toUtf8().constData());
    }
}

} // namespace

// Touches widgets directly, so it must run on the toolkit's thread. Once all blocks are played it
// does nothing.
void run_test_script_block() {
    if (!loaded) load();
    if (next_block >= blocks.size()) return;
    // The index moves on before the actions run, so a nested call would play the following block,
    // not this one again.
    for (const QString &line : blocks[next_block++]) {
        act(line);
        // Lets posted events, such as repaints, take effect before the next action looks at the
        // windows.
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}
