// The application's event queue and the mouse and keyboard queries:
// MESSAGE$, MOUSE MESSAGE$, KEYBOARD MESSAGE$, ISMOUSEIN, MOUSE SET, and
// the receiving end of MESSAGE SEND.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/bridge/peer_cred.h"

#include <mutex>
#include "gui/graphics/view.h"
#include "gui/graphics/window.h"

#include <QApplication>
#include <QCursor>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenuBar>
#include <cstdio>
#include <unistd.h>

// At most this much is returned by one MESSAGE$; the rest waits for the next.
static constexpr size_t MESSAGE_MAX = 32767;

ZUV_FUNCTION(fGETMESSAGES) {
    run_test_script_block();
    // Let window-system events that are already queued (activation) arrive.
    QCoreApplication::processEvents();
    std::string &out = c.result;
    out.swap(gui->carried);
    if (gui->quit_flag) {
        out += "_QuitRequested|";
        gui->quit_flag = false;
    }
    out += gui->app_events;
    gui->app_events.clear();
    for (ZuvWindow *w : gui->windows) {
        out += w->getMessages();
        if (w->activation == 1) out += w->id + ":_Activated|";
        else if (w->activation == 0) out += w->id + ":_Deactivated|";
        w->activation = -1;
    }
    if (out.size() > MESSAGE_MAX) {
        gui->carried = out.substr(MESSAGE_MAX);
        out.resize(MESSAGE_MAX);
    }
}

static void format_mouse(std::string &out, int x, int y, int b1, int b3, int b2) {
    out += std::to_string(x) + ":" + std::to_string(y) + ":" + std::to_string(b1) + ":" + std::to_string(b3) +
           ":" + std::to_string(b2);
}

std::string stored_mouse(int x, int y, int primary, int tertiary, int secondary, Qt::MouseButtons &pressed) {
    std::string out;
    format_mouse(out, x, y, primary | bool(pressed & Qt::LeftButton),
                 tertiary | bool(pressed & Qt::MiddleButton), secondary | bool(pressed & Qt::RightButton));
    pressed = {};
    return out;
}

// The view that MOUSE MESSAGE$ names for a widget under the mouse: the
// program's own view or control that contains it.
static QWidget *addressable(QWidget *w) {
    while (w && !window_of(w)) w = nullptr;
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) && !w->isWindow())
        w = w->parentWidget();
    if (w && (w->objectName() == "bbox" || qobject_cast<QMenuBar *>(w)) && w->parentWidget())
        w = w->parentWidget();
    return w;
}

ZUV_FUNCTION(fGETMOUSEIN) {
    std::string &out = c.result;
    // Each press is reported by the next poll only, with or without a window.
    const Qt::MouseButtons pressed = gui->pressed;
    gui->pressed = {};
    for (ZuvWindow *w : gui->windows) {
        if (!w->isActiveWindow()) continue;
        QWidget *v =
            gui->last_moved && window_of(gui->last_moved) == w ? addressable(gui->last_moved) : nullptr;
        if (!v) break;
        if (ZuvWindow *zw = dynamic_cast<ZuvWindow *>(v)) v = zw->top;
        // The position and buttons of the last movement, not the live
        // pointer: the same events always give the same answer.
        QPointF p = v->mapFromGlobal(gui->last_global);
        // A press released again before this poll counts as held once.
        Qt::MouseButtons b = Qt::MouseButtons(gui->last_buttons) | pressed;
        out += v->objectName().toStdString() + ":";
        format_mouse(out, int(p.x()), int(p.y()), (b & Qt::LeftButton) ? 1 : 0,
                     (b & Qt::MiddleButton) ? 1 : 0, (b & Qt::RightButton) ? 1 : 0);
    }
}

ZUV_FUNCTION(fGETMOUSEMESSAGES) {
    const char *id = arg_s(c, 0);
    if (ZuvView *v = registered_view(id)) {
        if (!window_of(v)) return gui_error(c, "Unable to lock window");
        c.result = v->mouse.take_message();
        return;
    }
    if (gui_canvas_mouse && gui_canvas_mouse(c, id, c.result)) return;
    if (!gui_failed(c)) gui_type_error(c, id, "VIEW");
}

ZUV_FUNCTION(fKEYBOARDMESSAGES) {
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    if (v->window()->focusWidget() == v) c.result = v->key;
}

ZUV_FUNCTION(fISMOUSEIN) {
    ZuvView *v = view_lookup(c, arg_s(c, 0));
    if (!v) return;
    c.number = 1 - v->mouse.outside;
}

ZUV_METHOD(MOUSESET) {
    const char *option = arg_s(c, 0);
    if (ifind(option, "Hide")) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
    } else if (ifind(option, "Show")) {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    } else if (ifind(option, "Obscure")) {
        // Hidden until the mouse moves again.
        if (!gui->cursor_obscured) QApplication::setOverrideCursor(Qt::BlankCursor);
        gui->cursor_obscured = true;
    } else {
        gui_error(c, "Unknown option");
    }
}

void quit_all_windows() {
    std::vector<ZuvWindow *> all = gui->windows;
    for (ZuvWindow *w : all) {
        close_window(w);
        delete w;
    }
    gui->windows.clear();
}

// ---- receiving MESSAGE SEND ------------------------------------------------

static void serve(QLocalSocket *s) {
    QByteArray &buf = *static_cast<QByteArray *>(s->property("zuvBuffer").value<void *>());
    buf += s->readAll();
    while (buf.size() >= 5) {
        auto len = quint32(quint8(buf[1])) | quint32(quint8(buf[2])) << 8 | quint32(quint8(buf[3])) << 16 |
                   quint32(quint8(buf[4])) << 24;
        if (quint64(buf.size()) < 5 + quint64(len)) return;
        char kind = buf[0];
        std::string text(buf.constData() + 5, len);
        buf.remove(0, int(5 + len));
        if (kind == 'S') gui->app_events += "_Scripting:" + text + "|";
        else if (kind == 'R') {
            // A file handed to the program: an event, and the path peek$ reads.
            gui->app_events += "_RefsReceived:" + text + "|";
            std::lock_guard<std::mutex> lock(gui->host->refs_lock);
            gui->host->refs = text;
        }
        s->write(QByteArray(1, '\0'));
        s->flush();
    }
}

void start_scripting_server() {
    // Without the name (another program with this signature runs) the
    // program simply gets no messages.
    int fd = gui->host->scripting_fd;
    if (fd < 0) return;
    auto *server = new QLocalServer(qApp);
    if (!server->listen(qintptr(fd))) {
        delete server;
        ::close(fd);
        return;
    }
    gui->server = server;
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket *s = server->nextPendingConnection()) {
            // Messages come only from this user's programs.
            if (!peer_is_own_user(int(s->socketDescriptor()))) {
                s->abort();
                s->deleteLater();
                continue;
            }
            auto *buf = new QByteArray;
            s->setProperty("zuvBuffer", QVariant::fromValue(static_cast<void *>(buf)));
            QObject::connect(s, &QLocalSocket::readyRead, s, [s] { serve(s); });
            QObject::connect(s, &QLocalSocket::disconnected, s, [s, buf] {
                delete buf;
                s->deleteLater();
            });
            if (s->bytesAvailable()) serve(s);
        }
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, server, [server] { server->close(); });
}
