// Desktop services: the clipboard and LAUNCH, which hands a folder, file,
// program or web address to the desktop.
#include "builtins/function_codes.h"
#include "gui/core/qt/gui.h"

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

// LAUNCH path$: folders and documents open in their preferred
// applications, programs start; nothing is reported either way.
ZUV_METHOD(LAUNCH) {
    const char *path = arg_s(c, 0);
    QFileInfo fi(QFile::decodeName(path));
    bool ok = false;
    if (*path && fi.exists()) {
        QString abs = fi.absoluteFilePath();
        if (!fi.isDir() && fi.isExecutable()) ok = QProcess::startDetached(abs, {});
        else ok = QDesktopServices::openUrl(QUrl::fromLocalFile(abs));
    }
    if (!ok && (std::strstr(path, "http://") || std::strstr(path, "file://") || std::strstr(path, "www.")))
        QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromUtf8(path)));
}
