// PRINTER SETUP and PRINTER: the page set-up dialog, its settings kept in
// a file of the program's choice, and printing a view or a text area page
// by page. Without a printer the pages go to a PDF file named after the job.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/graphics/window.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The settings file: this line, then the fields in Qt's data stream format.
const QByteArray MAGIC = "ZUVPRINT1\n";

// The outcome decides what print_view does next: none brings up the dialog, rejected ends the job
// with code 2 and no dialog, ok prints without asking.
enum class settings { none, rejected, ok };

// Every field is read and checked before the first setter runs, so a rejected file leaves the
// printer as it was.
settings load_settings(const char *file, QPrinter &printer) {
    QFile f(QFile::decodeName(file));
    if (!*file || !f.open(QIODevice::ReadOnly)) return settings::none;
    if (f.read(MAGIC.size()) != MAGIC) return settings::none;
    QDataStream in(&f);
    // The stream version is pinned, here and in save_settings, so the encoding stays the same
    // whichever Qt release reads the file.
    in.setVersion(QDataStream::Qt_6_0);
    QString name;
    qint32 size_id = -1, orientation = -1;
    double w = 0, h = 0, left = 0, top = 0, right = 0, bottom = 0;
    in >> name >> size_id >> w >> h >> orientation >> left >> top >> right >> bottom;
    // One check covers all nine reads: a stream keeps its first error, so a file cut short
    // anywhere ends here.
    if (in.status() != QDataStream::Ok) return settings::rejected;
    if (!name.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(name)) return settings::rejected;
    if (size_id < 0 || size_id > QPageSize::LastPageSize || (orientation != 0 && orientation != 1))
        return settings::rejected;
    // Written as a negated range because comparisons with NaN are false, which makes a NaN size
    // fail too.
    if (!(w > 0 && w < 1e5 && h > 0 && h < 1e5)) return settings::rejected;
    // The margins must leave some paper: with w 595, left 300 and right 295 add up to 595 and are
    // rejected.
    if (!(left >= 0 && top >= 0 && right >= 0 && bottom >= 0 && left + right < w && top + bottom < h))
        return settings::rejected;
    if (!name.isEmpty()) printer.setPrinterName(name);
    // A custom id carries no dimensions, so only then do w and h set the size.
    QPageSize size = size_id == QPageSize::Custom ? QPageSize(QSizeF(w, h), QPageSize::Point)
                                                  : QPageSize(QPageSize::PageSizeId(size_id));
    printer.setPageSize(size);
    printer.setPageOrientation(QPageLayout::Orientation(orientation));
    // Margins come last because Qt checks them against the page size and orientation in force.
    printer.setPageMargins(QMarginsF(left, top, right, bottom), QPageLayout::Point);
    return settings::ok;
}

void save_settings(const char *file, QPrinter &printer) {
    QFile f(QFile::decodeName(file));
    if (!*file || !f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    // Written raw, since the stream would put a length before the bytes and load_settings compares
    // them from the first one.
    f.write(MAGIC);
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_0);
    QPageLayout layout = printer.pageLayout();
    QSizeF size = layout.pageSize().size(QPageSize::Point);
    QMarginsF m = layout.margins(QPageLayout::Point);
    // An empty name stands for output that is not native; load_settings then leaves the printer
    // name alone.
    QString name = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    out << name << qint32(layout.pageSize().id()) << size.width() << size.height()
        << qint32(layout.orientation()) << m.left() << m.top() << m.right() << m.bottom();
}

bool page_setup(QPrinter &printer) {
    QPageSetupDialog d(&printer);
    // The test script answers the dialog while it is open.
    QTimer::singleShot(0, &d, [] { run_test_script_block(); });
    ActiveWindowKeeper keep;
    return d.exec() == QDialog::Accepted;
}

// A copy of a text area's document laid out at the page width, with the
// colours its highlighter gave the original.
std::unique_ptr<QTextDocument> printable_copy(QTextEdit *te, double width) {
    std::unique_ptr<QTextDocument> doc(te->document()->clone());
    doc->setDefaultFont(te->document()->defaultFont());
    QTextBlock from = te->document()->begin(), to = doc->begin();
    // Highlighter formats live in each block's layout, not in the text, so clone() leaves them
    // behind and they are copied block by block.
    for (; from.isValid() && to.isValid(); from = from.next(), to = to.next())
        if (from.layout() && to.layout()) to.layout()->setFormats(from.layout()->formats());
    doc->setTextWidth(width);
    return doc;
}

// Returns 0 when printed, 1 when the dialog is cancelled, 2 for rejected settings, 3 when the view
// is not found, 4 when the page range holds nothing, 5 when no page height is left or printing
// fails.
int print_view(const char *jobname, const char *file, const char *view) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf8(jobname));
    settings s = load_settings(file, printer);
    if (s == settings::rejected) return 2;
    if (s == settings::none && !page_setup(printer)) return 1;

    QRectF page = printer.pageRect(QPrinter::Point);
    // Qt gives 0 for both ends when no range was chosen, which becomes page 1 up to no limit.
    int first = std::max(1, printer.fromPage());
    int chosen_last = printer.toPage() > 0 ? printer.toPage() : 0x7fffffff;

    QWidget *w = control_search(
        view, [](QWidget *, void *) { return true; }, nullptr);
    if (!w) return 3;

    auto *te = qobject_cast<QTextEdit *>(w);
    double page_w = page.width();
    int P = int(std::ceil(page.height()));
    std::unique_ptr<QTextDocument> doc;
    int H = be_height(w->rect()), W = be_width(w->rect());
    if (te) {
        doc = printable_copy(te, page_w);
        H = int(doc->size().height());
        // Whole lines on every page.
        QTextBlock b = doc->begin();
        // The result is dropped: asking for the rectangle gets the block laid out, so there is a
        // first line to measure.
        doc->documentLayout()->blockBoundingRect(b);
        if (b.layout() && b.layout()->lineCount() > 0) {
            int lh = int(b.layout()->lineAt(0).height());
            if (lh > 0 && lh <= P) P -= P % lh;
        }
    }
    if (P <= 0) return 5;
    // An upper bound: H 1400 and P 700 give 3, but after the bands 0-700 and 701-1400 top passes
    // bottom and the loop ends.
    int n = H / P + 1;
    int last = std::min(chosen_last, n);
    if (last < first) return 4;

    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
        QString job = QString::fromUtf8(jobname);
        printer.setOutputFileName((job.isEmpty() ? QStringLiteral("untitled") : job) + ".pdf");
    }
    QPainter p;
    if (!p.begin(&printer)) return 5;
    // One pixel of the view is one point on paper.
    double scale = printer.resolution() / 72.0;
    p.scale(scale, scale);
    int width = std::min(double(W), page_w) >= 0 ? int(std::min(double(W), page_w)) : 0;
    // Both edges belong to the band, hence the + 1 in the heights below.
    int top = 0, bottom = std::min(H, P);
    bool printed = false;
    for (int k = 1; k <= last && bottom >= top; k++) {
        // Pages before the range are still stepped through, so that top and bottom are right when
        // the first wanted page comes.
        if (k >= first) {
            // begin() already supplies the first sheet, so a new one is asked for only between
            // printed pages.
            if (printed && !printer.newPage()) break;
            printed = true;
            if (doc) {
                p.save();
                // Text is drawn at its place in the document, so the band is shifted up to the
                // sheet's top; render() below places its region's corner itself.
                p.translate(0, -top);
                doc->drawContents(&p, QRectF(0, top, page_w, bottom - top + 1));
                p.restore();
            } else {
                w->render(&p, QPoint(0, 0), QRegion(QRect(0, top, width + 1, bottom - top + 1)),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
        }
        top = bottom + 1;
        bottom = std::min(H, bottom + P);
    }
    // Ending the painter finishes the job, so the state read next covers the last page as well.
    p.end();
    QPrinter::PrinterState state = printer.printerState();
    return state == QPrinter::Aborted || state == QPrinter::Error ? 5 : 0;
}

} // namespace

// PRINTER SETUP file$
ZUV_METHOD(PRINTERCONFIG) {
    QPrinter printer(QPrinter::HighResolution);
    // Cancelling leaves an existing settings file untouched.
    if (page_setup(printer)) save_settings(arg_s(c, 0), printer);
}

// PRINTER jobname$, file$, view$
ZUV_FUNCTION(fPRINTER) { c.number = print_view(arg_s(c, 0), arg_s(c, 1), arg_s(c, 2)); }
