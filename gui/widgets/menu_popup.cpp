// POPUPMENU: a context menu shown at a point of a view; the interpreter
// waits until the user chooses an item or dismisses the menu.
#include "gui/widgets/menu.h"

#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/graphics/view.h"

#include <QAction>
#include <QTimer>

// POPUPMENU x, y, items$, view$
ZUV_FUNCTION(fPOPUPMENU) {
    ZuvView *v = view_lookup(c, arg_s(c, 1));
    if (!v) return;
    ZuvMenu popup(QByteArray(), nullptr);
    popup.setObjectName("ZuvPopup");
    // Every piece between "|" bytes is an item, the last one too.
    const QList<QByteArray> pieces = QByteArray(arg_s(c, 0)).split('|');
    for (const QByteArray &p : pieces) {
        if (p == "--") {
            popup.addSeparator();
            continue;
        }
        QAction *a = popup.addAction(display_label(p));
        a->setProperty("zuvLabel", p);
    }
    QPoint at = be_rect(arg_n(c, 0), arg_n(c, 1), arg_n(c, 0), arg_n(c, 1)).topLeft();
    // The test script drives the menu while it is open.
    QTimer::singleShot(0, &popup, [] { run_test_script_block(); });
    QAction *chosen = popup.exec(v->mapToGlobal(at));
    c.result = item_label(chosen).toStdString();
}
