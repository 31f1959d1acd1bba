// Windows: the window class, its message handler, and the window statements.
#include "gui/graphics/window.h"

#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/graphics/view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <algorithm>

// Size limits as the program sees them (inclusive widths).
static constexpr int LIMIT_MIN = 10, LIMIT_MAX = 3000;

// Turns what the user does to a window into text events and carries out the statements that open,
// change and close windows. A window holds one view that fills it, and the statements reach a
// window through a registered view inside it. Controls and the close box append strings ending in
// "|" to a queue that getMessages hands over and empties. Look, feel and flags are stored on the
// window first and then applied together, so changing one keeps the others.
ZuvWindow::ZuvWindow(const QRect &frame, const QString &title, const char *id_)
    : QWidget(nullptr, Qt::Window), id(id_ ? id_ : "") {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(title);
    setProperty("zuvMinW", LIMIT_MIN);
    setProperty("zuvMaxW", LIMIT_MAX);
    setProperty("zuvMinH", LIMIT_MIN);
    setProperty("zuvMaxH", LIMIT_MAX);
    // Qt counts pixels, and an inclusive limit is one less: 10 becomes 11 pixels and 3000 becomes
    // 3001.
    setMinimumSize(LIMIT_MIN + 1, LIMIT_MIN + 1);
    setMaximumSize(LIMIT_MAX + 1, LIMIT_MAX + 1);
    setGeometry(frame);
    top = new ZuvView(QRect(QPoint(0, 0), frame.size()), id.c_str(), this);
    // The size limits may have changed the requested frame, so the view takes the size the window
    // really got.
    top->setGeometry(rect());
}

ZuvWindow::~ZuvWindow() = default;

// Accepts the close only once close_window has set closing. Otherwise the window stays open and,
// for the id main, "main:_QuitRequested|" is queued.
void ZuvWindow::closeEvent(QCloseEvent *e) {
    if (closing) {
        e->accept();
        return;
    }
    // The close box only asks; the program decides.
    control_events += id;
    control_events += ":_QuitRequested|";
    e->ignore();
}

// Keeps just the latest state: several changes between two polls leave one value, which MESSAGE$
// reports and sets back to -1.
void ZuvWindow::changeEvent(QEvent *e) {
    if (e->type() == QEvent::ActivationChange) activation = isActiveWindow() ? 1 : 0;
    QWidget::changeEvent(e);
}

void ZuvWindow::resizeEvent(QResizeEvent *) {
    // top is null until the constructor has made the view, and again once close_window has given
    // it up.
    if (top) top->setGeometry(rect());
}

std::string ZuvWindow::getMessages() {
    std::string all;
    all.swap(control_events);
    all += drop_events;
    drop_events.clear();
    return all;
}

void ZuvWindow::MessageReceived(const ZuvMessage &m) {
    std::string &ev = control_events;
    switch (m.what) {
    case zv_code("ZVbu"):
    case zv_code("ZVrb"): ev += m.source + "|"; break;
    case zv_code("ZVcb"): ev += m.source + (m.value == 1 ? ":ON|" : ":OFF|"); break;
    case zv_code("ZVtc"): ev += m.source + ":" + m.text + "|"; break;
    case zv_code("ZVsl"): ev += m.source + ":" + std::to_string(m.value) + "|"; break;
    case zv_code("ZVco"):
        ev += m.source + ":" + std::to_string(m.red) + ":" + std::to_string(m.green) + ":" +
              std::to_string(m.blue) + "|";
        break;
    case zv_code("ZVli"):
    case zv_code("ZVti"):
        // Indexes start at 0 but the program counts from 1: index 0 of L becomes "L:_Invoke:1|". A
        // negative index queues nothing.
        if (m.value >= 0) ev += m.source + ":_Invoke:" + std::to_string(m.value + 1) + "|";
        break;
    case zv_code("ZVls"):
    case zv_code("ZVts"):
        if (m.value >= 0) ev += m.source + ":_Select:" + std::to_string(m.value + 1) + "|";
        break;
    case zv_code("ZVdb"): ev += m.view + ":" + m.text + "|"; break;
    case zv_code("ZVme"): ev += m.view + ":" + m.menu + ":" + m.text + "|"; break;
    case zv_code("ZVsu"): ev += m.view + ":" + m.menu + ":" + m.submenu + ":" + m.text + "|"; break;
    case zv_code("ZVsh"):
        if (m.has_field) ev += m.text + "|";
        break;
    case zv_code("ZVtv"): // tab view: the chosen tab, counted from 1
    case zv_code("ZVsp"): // spin control: its value
        ev += m.source + ":" + std::to_string(m.value) + "|";
        break;
    case zv_code("ZVcl"): ev += m.source + ":" + m.text + "|"; break; // calendar: the date as shown
    default: break; // 'ZVfi', 'ZVfs' and others are consumed
    }
}

// Derives window type, decorations, modality and size limits afresh from the stored settings, so
// it has to run after one of them changes.
void ZuvWindow::apply_window_flags() {
    Qt::WindowFlags f;
    // A floating feel makes a tool window even when look is 3.
    bool floating = feel == 4 || feel == 6;
    if (floating) f = Qt::Tool;
    else if (look == 3) f = Qt::Dialog;
    else f = Qt::Window;
    if (look == 19 || look == 20) f |= Qt::FramelessWindowHint;
    if (feel == 6) f |= Qt::WindowStaysOnTopHint;
    if (flags & (0x20 | 0x40 | 0x4000) || look == 3) {
        // This hint switches off Qt's default decorations, so the wanted ones are added back. With
        // look 1 and flags 0x80020, all but the close button return.
        f |= Qt::CustomizeWindowHint;
        if (look != 3) f |= Qt::WindowTitleHint;
        f |= Qt::WindowSystemMenuHint;
        if (!(flags & 0x20)) f |= Qt::WindowCloseButtonHint;
        if (!(flags & 0x40)) f |= Qt::WindowMaximizeButtonHint;
        if (!(flags & 0x4000)) f |= Qt::WindowMinimizeButtonHint;
    }
    // Changing the flags of a shown widget hides it; the native window keeps
    // its place and visibility.
    if (QWindow *h = windowHandle()) h->setFlags(f | (h->flags() & Qt::WindowType_Mask & Qt::Window));
    else setWindowFlags(f);

    Qt::WindowModality modality = (feel == 1 || feel == 3) ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        // Modality takes effect only when the window is shown again. The
        // program must not see the hiding as a change of activation.
        bool shown = isVisible(), active = isActiveWindow();
        // Hiding and showing run changeEvent, which overwrites activation. The saved value goes
        // back after processEvents has delivered the late changes too.
        int state = activation;
        QRect g = geometry();
        if (shown) hide();
        setWindowModality(modality);
        if (shown) {
            setGeometry(g);
            show();
            if (active) {
                activateWindow();
                QApplication::setActiveWindow(this);
            }
            QCoreApplication::processEvents();
            activation = state;
        }
    }

    // Resizability: the limits stay as the program set them.
    int minw = property("zuvMinW").toInt(), maxw = property("zuvMaxW").toInt();
    int minh = property("zuvMinH").toInt(), maxh = property("zuvMaxH").toInt();
    // A fixed direction gets its current size as both minimum and maximum. With 0x4 and a width of
    // 301 the width stays 301, while the height may run from 11 to 3001 under the default limits.
    bool fix_w = flags & (0x2 | 0x4), fix_h = flags & (0x2 | 0x8);
    setMinimumSize(fix_w ? width() : minw + 1, fix_h ? height() : minh + 1);
    setMaximumSize(fix_w ? width() : maxw + 1, fix_h ? height() : maxh + 1);
}

// ---- statements ------------------------------------------------------------

ZUV_METHOD(OPENWIN) {
    // The numbers are two corners, both included: 100,100 to 400,300 gives 301 by 201 pixels.
    auto *w = new ZuvWindow(arg_rect(c, 0), arg_q(c, 1), arg_s(c, 0));
    gui->windows.push_back(w);
    gui->registry.AddView(arg_s(c, 0), w->top, 1);
    w->show();
    w->layout = -1;
}

// Removes every registry entry of w's views and the window itself.
void close_window(ZuvWindow *w) {
    ZuvView *top = w->top;
    // The views below top go first, so that they are flushed and unregistered while their parent
    // still exists.
    remove_children(top);
    top->flush();
    unregister_widget(top);
    // Cleared before the delete, so that resizeEvent finds null and not a dead view.
    w->top = nullptr;
    delete top;
    // MESSAGE$ and ActiveWindowKeeper take a window in this list to be alive, so it leaves the
    // list before it closes.
    gui->windows.erase(std::remove(gui->windows.begin(), gui->windows.end(), w), gui->windows.end());
    // Without this, closeEvent would refuse the close and queue a quit request.
    w->closing = true;
    w->close();
    // Deletion waits for the event loop, so w is still valid on return; quit_all_windows relies on
    // that when it deletes the window itself.
    w->deleteLater();
}

void deactivate_window(ZuvWindow *w) {
    w->lower();
    // Lowering alone leaves the window active. The test keeps the activation of another window
    // untouched.
    if (QApplication::activeWindow() == w) QApplication::setActiveWindow(nullptr);
}

// before is null when no window is active or the active one is not a ZuvWindow; the destructor
// then does nothing.
ActiveWindowKeeper::ActiveWindowKeeper() : before(dynamic_cast<ZuvWindow *>(QApplication::activeWindow())) {}

// before may dangle by now, so its address is looked up in gui->windows before it is used.
ActiveWindowKeeper::~ActiveWindowKeeper() {
    // The window may have gone while the dialog was open.
    if (!before || std::find(gui->windows.begin(), gui->windows.end(), before) == gui->windows.end()) return;
    if (QApplication::activeWindow() == before || !before->isVisible()) return;
    before->activateWindow();
}

ZUV_METHOD(CLOSEWIN) {
    // view_lookup records the error itself, so a null result needs no more than a return.
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    // Whatever view was named, the whole window goes, so no entry of
    // another of its views can outlive it.
    close_window(window_of(v));
    c.number = 1;
}

ZUV_METHOD(SETLAYOUT) {
    const char *l = arg_s(c, 0);
    ZuvView *v = view_lookup(c, arg_s(c, 1));
    if (!v) return;
    int mode;
    // -1 is a mark that new_view_mode replaces with its default. Other modes hold a four-bit rule
    // per edge, from the high bits down: top, left, bottom, right. 0x1234 holds top and left and
    // moves bottom and right, so the view stretches.
    if (ifind(l, "standard")) mode = -1;
    else if (ifind(l, "all")) mode = 0x1234;
    else if (ifind(l, "none")) mode = 0;
    else {
        // Centre words win over edge words, and left and top are the defaults. "right, v-center"
        // gives 0x0404 and 0x5050, together 0x5454.
        int h, vv;
        if (ifind(l, "h-center")) h = 0x0505;
        else if (ifind(l, "left") && ifind(l, "right")) h = 0x0204;
        else if (ifind(l, "right")) h = 0x0404;
        else h = 0x0202;
        if (ifind(l, "v-center")) vv = 0x5050;
        else if (ifind(l, "top") && ifind(l, "bottom")) vv = 0x1030;
        else if (ifind(l, "bottom")) vv = 0x3030;
        else vv = 0x1010;
        mode = h | vv;
    }
    window_of(v)->layout = mode;
}

// WINDOW SET id$, option$, value$
ZUV_METHOD(WINSET1) {
    const char *option = arg_s(c, 1), *value = arg_s(c, 2);
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    ZuvWindow *w = window_of(v);
    if (ifind(option, "Flags")) {
        // The new value replaces the old flags: "Not-Closable, Not-Zoomable" gives 0x80060
        // whatever was set before. Unknown words are passed over without an error.
        uint32_t f = 0;
        if (ifind(value, "Reset")) {
            f = 0x80000;
        } else {
            static const struct {
                const char *word;
                uint32_t bit;
            } words[] = {{"Not-Movable", 0x1},
                         {"Not-Closable", 0x20},
                         {"Not-Zoomable", 0x40},
                         {"Not-Minimizable", 0x4000},
                         {"Not-Resizable", 0x2},
                         {"Not-H-Resizable", 0x4},
                         {"Not-V-Resizable", 0x8},
                         {"Accept-First-Click", 0x10},
                         {"No-Workspace-Activation", 0x100}};
            for (const auto &wd : words)
                if (ifind(value, wd.word)) f |= wd.bit;
            f |= 0x80000;
        }
        w->flags = f;
        w->apply_window_flags();
    } else if (ifind(option, "Look")) {
        static const struct {
            const char *word;
            int look;
        } looks[] = {{"Document", 11}, {"Titled", 1},    {"Floating", 7},
                     {"Modal", 3},     {"Bordered", 20}, {"No-Border", 19}};
        // The first match in table order is kept; without one, the statement fails before w->look
        // changes.
        int look = -1;
        for (const auto &l : looks)
            if (look < 0 && ifind(value, l.word)) look = l.look;
        if (look < 0) return gui_error(c, "Unknown option");
        w->look = look;
        w->apply_window_flags();
    } else if (ifind(option, "Feel")) {
        static const struct {
            const char *word;
            int feel;
        } feels[] = {
            {"Normal", 0}, {"Modal-App", 1}, {"Modal-All", 3}, {"Floating-App", 4}, {"Floating-All", 6}};
        // -1 marks no match, since 0 is a valid feel.
        int feel = -1;
        for (const auto &fe : feels)
            if (feel < 0 && ifind(value, fe.word)) feel = fe.feel;
        if (feel < 0) return gui_error(c, "Unknown option");
        w->feel = feel;
        w->apply_window_flags();
    } else if (ifind(option, "Workspace")) {
        if (ifind(value, "Current")) w->workspaces = 0;
        else if (ifind(value, "All")) w->workspaces = 0xFFFFFFFFu;
        else {
            // Text without a number gives 0, which the range check refuses.
            int n = std::atoi(value);
            // The mask has 32 bits: workspaces beyond them do not exist.
            if (n < 1 || n > 32) return gui_error(c, "Unknown option");
            // Workspace 3 gives 1 << 2, which is 4. The unsigned 1 lets workspace 32 use the top
            // bit.
            w->workspaces = 1u << (n - 1);
        }
    } else if (ifind(option, "Title")) {
        w->setWindowTitle(QString::fromUtf8(value));
    } else {
        gui_error(c, "Unknown option");
    }
}

// WINDOW SET id$, option$
ZUV_METHOD(WINSET4) {
    const char *option = arg_s(c, 1);
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    ZuvWindow *w = window_of(v);
    // The request toggles: a window already maximized goes back to its normal size.
    if (ifind(option, "maximize")) {
        if (w->isMaximized()) w->showNormal();
        else w->showMaximized();
    } else if (ifind(option, "minimize")) {
        if (w->isMinimized()) w->showNormal();
        else w->showMinimized();
    } else if (ifind(option, "deactivate")) {
        // This test has to come before "activate", because ifind matches substrings and
        // "deactivate" contains that word.
        deactivate_window(w);
    } else if (ifind(option, "activate")) {
        // An activated window is one the user sees: a minimized one comes back.
        if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
        // A window system that still counts the window as active (after a
        // deactivation of our own) sends no activation: make it ours.
        if (QApplication::activeWindow() != w) QApplication::setActiveWindow(w);
    } else if (ifind(option, "disable-updates")) {
        w->setUpdatesEnabled(false);
    } else if (ifind(option, "enable-updates")) {
        w->setUpdatesEnabled(true);
    } else {
        gui_error(c, "Unknown option");
    }
}

// WINDOW SET id$, option$, x, y
ZUV_METHOD(WINSET3) {
    const char *option = arg_s(c, 1);
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    ZuvWindow *w = window_of(v);
    // be_rect serves for its rounding: 99.6 becomes 100 and not-a-number becomes 0.
    QRect r = be_rect(0, 0, arg_n(c, 0), arg_n(c, 1));
    int x = r.right(), y = r.bottom();
    if (ifind(option, "ResizeTo")) {
        // A request for 300 gives 301 pixels. A negative one asks for 1 pixel, which Qt raises to
        // the minimum size.
        w->resize(std::max(x, 0) + 1, std::max(y, 0) + 1);
    } else if (ifind(option, "MoveTo")) {
        w->setGeometry(QRect(QPoint(x, y), w->size()));
    } else if (ifind(option, "MinimumTo")) {
        // The properties keep the program's own numbers; apply_window_flags adds the 1 and still
        // honours a fixed direction.
        w->setProperty("zuvMinW", x);
        w->setProperty("zuvMinH", y);
        w->apply_window_flags();
    } else if (ifind(option, "MaximumTo")) {
        w->setProperty("zuvMaxW", x);
        w->setProperty("zuvMaxH", y);
        w->apply_window_flags();
    } else {
        gui_error(c, "Unknown option");
    }
}

ZUV_FUNCTION(fWINDOWGETNUM) {
    const char *id = arg_s(c, 0), *option = arg_s(c, 1);
    // The position in this table is the case number below. "width" and "height" must follow the
    // longer words that contain them, or "minimum-width" would match "width".
    static const char *const words[] = {"position-x",     "position-y",    "minimum-width",
                                        "minimum-height", "maximum-width", "maximum-height",
                                        "width",          "height",        "exists"};
    int which = -1;
    for (int i = 0; i < 9 && which < 0; i++)
        if (ifind(option, words[i])) which = i;
    // Answered before view_lookup, which would turn a missing view into an error instead of 0.
    if (which == 8) {
        ZuvView *v = registered_view(id);
        c.number = v && window_of(v) ? 1 : 0;
        return;
    }
    ZuvView *v = view_lookup(c, id);
    if (!v) return;
    ZuvWindow *w = window_of(v);
    QRect g = w->geometry();
    switch (which) {
    case 0: c.number = g.left(); break;
    case 1: c.number = g.top(); break;
    // Read from the property, because the widget's own minimum is one larger, or the current width
    // when that is fixed.
    case 2: c.number = w->property("zuvMinW").toInt(); break;
    case 3: c.number = w->property("zuvMinH").toInt(); break;
    case 4: c.number = w->property("zuvMaxW").toInt(); break;
    case 5: c.number = w->property("zuvMaxH").toInt(); break;
    case 6: c.number = be_width(g); break;
    case 7: c.number = be_height(g); break;
    // An unknown option gives -1 and no error.
    default: c.number = -1; break;
    }
}
