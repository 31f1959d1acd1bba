// What a link label does with its link: the link kinds, the desktop's
// preferred application, opening, copying, the drag data and the context
// menu. Nothing here goes through a shell: programs are started with
// argument lists, and every link that is opened begins with its scheme.
#include "gui/widgets/controls.h"
#include "gui/widgets/urlview.h"
#include "gui/graphics/window.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

link_kind url_kind(const QString &url) {
    if (url.startsWith(QLatin1String("mailto:"))) return link_kind::email;
    if (url.startsWith(QLatin1String("ftp://"))) return link_kind::ftp;
    // Secure web addresses are web pages too.
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")) ||
        url.startsWith(QLatin1String("file://")))
        return link_kind::html;
    if (url.contains('@')) return link_kind::email;
    return link_kind::none;
}

namespace {

// Null for link_kind::none, which preferred_application() turns into "no application" without
// starting a process. All html links, https and file included, ask for the http handler.
const char *handler_type(link_kind k) {
    switch (k) {
    case link_kind::email: return "x-scheme-handler/mailto";
    case link_kind::html: return "x-scheme-handler/http";
    case link_kind::ftp: return "x-scheme-handler/ftp";
    default: return nullptr;
    }
}

// The user's directory comes first, so a personal desktop entry wins over a system one of the same
// id.
QStringList data_dirs() {
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    dirs << (home.isEmpty() ? QDir::homePath() + "/.local/share" : home);
    QString sys = qEnvironmentVariable("XDG_DATA_DIRS");
    dirs << (sys.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : sys)
                .split(':', Qt::SkipEmptyParts);
    return dirs;
}

// The Name of a desktop entry, or its id without ".desktop".
QString application_name(const QString &id) {
    for (const QString &dir : data_dirs()) {
        QFile f(dir + "/applications/" + id);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        bool entry = false;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            // Name counts only inside the main group, since other groups, such as those for
            // actions, have Name lines of their own. Translated lines like "Name[de]=" do not
            // match, and an empty Name is passed over.
            if (line.startsWith('[')) entry = line == QLatin1String("[Desktop Entry]");
            else if (entry && line.startsWith(QLatin1String("Name=")) && line.size() > 5) return line.mid(5);
        }
        // The first entry that opens decides, even without a Name; later directories are not tried
        // and the id is used instead.
        break;
    }
    QString name = id;
    if (name.endsWith(QLatin1String(".desktop"))) name.chop(8);
    return name;
}

} // namespace

// Runs xdg-mime and waits for it, so the caller can block for up to five seconds, plus one more
// after a kill.
QString preferred_application(link_kind k) {
    const char *type = handler_type(k);
    if (!type) return QString();
    QProcess p;
    p.start(QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(type)});
    // Also false when the program could not be started. The second wait lets a killed process end
    // before the QProcess is destroyed.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    const QString id = QString::fromUtf8(p.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    // The id becomes part of a file path in application_name(), so one containing a slash is
    // refused.
    if (p.exitCode() != 0 || id.isEmpty() || id.contains('/')) return QString();
    return application_name(id);
}

void launch_url(link_kind k, const QString &url) {
    const char *title, *text;
    switch (k) {
    case link_kind::email:
        title = "E-mail Warning";
        text = "There is no e-mail program on your machine that is configured as the default program to send "
               "e-mail.";
        break;
    case link_kind::html:
        title = "Web Browser Warning";
        text = "There is no web browser on your machine that is configured as the default program to view "
               "web pages.";
        break;
    case link_kind::ftp:
        title = "FTP Warning";
        text = "There is no FTP client on your machine that is configured as the default program to connect "
               "to an FTP server.";
        break;
    default: return;
    }
    // A true result means only that xdg-open was started; if it fails later, no alert appears.
    if (!preferred_application(k).isEmpty() && QProcess::startDetached(QStringLiteral("xdg-open"), {url}))
        return;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(title), QString::fromUtf8(text));
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    // The test script drives the alert while it is open.
    QTimer::singleShot(0, &box, [] { run_test_script_block(); });
    ActiveWindowKeeper keep;
    box.exec();
}

void copy_link(const QString &important) {
    if (QClipboard *cb = QGuiApplication::clipboard()) cb->setText(important);
}

QMimeData *link_drag_data(const URLView *v) {
    auto *m = new QMimeData;
    const QUrl url(v->url());
    m->setUrls({url});
    // For targets that take only text: an e-mail link gives the bare address, other links the
    // whole url.
    m->setText(v->important_part());
    // Browsers and file managers name the link file from this.
    QString moz = v->url() + '\n' + v->text();
    // The raw UTF-16 units of url, newline and label text, two bytes each with no terminator:
    // "ab\nc" is 4 units, so 8 bytes. QByteArray copies them, so moz may go out of scope.
    m->setData(QStringLiteral("text/x-moz-url"),
               QByteArray(reinterpret_cast<const char *>(moz.utf16()), int(moz.size() * 2)));
    return m;
}

QString link_popup(URLView *v, const QPoint &global) {
    QMenu menu;
    menu.setObjectName(QStringLiteral("URLView Popup"));
    menu.setSeparatorsCollapsible(false);
    auto add = [&menu](const QString &label) {
        QAction *a = menu.addAction(plain_label(label));
        // The label is kept beside the displayed text, so the caller gets exactly the string built
        // here whatever plain_label() returns.
        a->setProperty("zuvLabel", label);
    };
    const link_kind k = v->kind();
    const QString app = preferred_application(k);
    // With no application for the kind, the menu offers only the copy entry.
    if (!app.isEmpty()) {
        if (k == link_kind::email) add("Send e-mail to this address using " + app);
        else if (k == link_kind::ftp) add("Connect to this server using " + app);
        else add("Open this link using " + app);
    }
    add(QStringLiteral("Copy this link to the clipboard"));
    // A zero timer fires once menu.exec() runs its event loop; a direct call would run before the
    // menu is open.
    QTimer::singleShot(0, &menu, [] { run_test_script_block(); });
    QAction *chosen = menu.exec(global);
    // A menu closed without a choice gives "", on which the label returns to its normal colour.
    return chosen ? chosen->property("zuvLabel").toString() : QString();
}
