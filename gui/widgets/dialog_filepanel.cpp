// FILEPANEL: choosing a file or folder to load, or a file to save; the
// interpreter waits while the panel is open.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace {

enum panel_mode { LOAD_FILE, SAVE_FILE, LOAD_DIRECTORY, LOAD_FILE_AND_DIRECTORY };

// The last match decides, so "Load-File-and-Directory" is not "Load-File".
int parse_mode(const char *mode) {
    int m = -1;
    if (ifind(mode, "Load-File")) m = LOAD_FILE;
    if (ifind(mode, "Save-File")) m = SAVE_FILE;
    if (ifind(mode, "Load-Directory")) m = LOAD_DIRECTORY;
    if (ifind(mode, "Load-File-and-Directory")) m = LOAD_FILE_AND_DIRECTORY;
    return m;
}

// An open panel that also takes a folder as the choice: Qt has no such
// mode, so a folder in the name field is accepted instead of entered.
class ZuvFileDialog : public QFileDialog {
public:
    bool folders_too = false;

protected:
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (folders_too && !chosen.isEmpty() && QFileInfo(chosen.first()).isDir()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

std::string file_panel(int mode, const char *title, const char *directory, const char *name) {
    ZuvFileDialog d;
    d.setWindowTitle(QString::fromUtf8(title));
    // Qt would silently start in the nearest existing parent folder.
    QString dir = QString::fromUtf8(directory);
    d.setDirectory(!dir.isEmpty() && QFileInfo(dir).isDir() ? QFileInfo(dir).absoluteFilePath()
                                                            : QDir::homePath());
    switch (mode) {
    case LOAD_FILE: d.setFileMode(QFileDialog::ExistingFile); break;
    case SAVE_FILE:
        d.setFileMode(QFileDialog::AnyFile);
        d.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case LOAD_DIRECTORY:
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    default:
        d.setOption(QFileDialog::DontUseNativeDialog, true);
        d.setFileMode(QFileDialog::ExistingFile);
        d.folders_too = true;
        break;
    }
    if (mode == SAVE_FILE && *name) {
        d.selectFile(QString::fromUtf8(name));
        // The file list loads in the background; the name field takes the name at once.
        if (auto *edit = d.findChild<QLineEdit *>("fileNameEdit")) edit->setText(QString::fromUtf8(name));
    }
    QTimer::singleShot(0, &d, [] { run_test_script_block(); });
    ActiveWindowKeeper keep;
    if (d.exec() != QDialog::Accepted) return "";
    const QStringList chosen = d.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return "";
    QString path = chosen.first();
    // Only a file to save may be new.
    if (mode != SAVE_FILE && !QFileInfo::exists(path)) return "";
    return QFile::encodeName(path).toStdString();
}

} // namespace

// FILEPANEL mode$, title$, directory$
ZUV_FUNCTION(fGETLOADFILEPANEL) {
    int mode = parse_mode(arg_s(c, 0));
    if (mode < 0) return gui_error(c, "Invalid Option");
    c.result = file_panel(mode, arg_s(c, 1), arg_s(c, 2), "");
}

// FILEPANEL mode$, title$, directory$, filename$
ZUV_FUNCTION(fGETSAVEFILEPANEL) {
    int mode = parse_mode(arg_s(c, 0));
    if (mode < 0) return gui_error(c, "Invalid Option");
    c.result = file_panel(mode, arg_s(c, 1), arg_s(c, 2), arg_s(c, 3));
}
