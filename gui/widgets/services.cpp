// Desktop services: the clipboard and LAUNCH, which hands a folder, file,
// program or web address to the desktop.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>
#include <cstring>

// CLIPBOARD COPY text$
ZUV_METHOD(CLIPBOARDCOPY) {
    if (QClipboard *cb = QGuiApplication::clipboard()) cb->setText(arg_q(c, 0));
}

// CLIPBOARD PASTE$
ZUV_FUNCTION(fCLIPBOARDPASTE) {
    if (QClipboard *cb = QGuiApplication::clipboard()) c.result = cb->text().toUtf8().toStdString();
}

namespace {

// Hands a file or address to the desktop opener as its one argument (no
// shell sees it); Qt's own services are the fallback where xdg-open is
// missing. Offscreen and on a bare X server Qt has no services at all.
bool open_on_desktop(const QUrl &url, const QString &arg) {
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {arg})) return true;
    return QDesktopServices::openUrl(url);
}

} // namespace

// LAUNCH path$: folders and documents open in their preferred
// applications, programs start; nothing is reported either way.
ZUV_METHOD(LAUNCH) {
    const char *path = arg_s(c, 0);
    QFileInfo fi(QFile::decodeName(path));
    bool ok = false;
    if (*path && fi.exists()) {
        // An absolute path: it cannot be taken for an option of the opener.
        QString abs = fi.absoluteFilePath();
        if (!fi.isDir() && fi.isExecutable()) ok = QProcess::startDetached(abs, {});
        else ok = open_on_desktop(QUrl::fromLocalFile(abs), abs);
    }
    if (!ok && (std::strstr(path, "http://") || std::strstr(path, "file://") || std::strstr(path, "www."))) {
        // fromUserInput always gives a scheme, so the argument starts with one.
        QUrl url = QUrl::fromUserInput(QString::fromUtf8(path));
        if (url.isValid() && !url.scheme().isEmpty())
            open_on_desktop(url, QString::fromLatin1(url.toEncoded()));
    }
}
