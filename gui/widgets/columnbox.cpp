// Column boxes: a list of rows with named columns. Cells are set one by
// one (rows are made as needed); selections and invocations by the user
// are reported as <id>:_Select:<row>| and <id>:_Invoke:<row>|.
//
// Rows live in the box's own table. A new row reaches the view in a batch
// with the rows added soon after it, so that adding row after row costs
// the same for the ten-thousandth row as for the first: the view lays out
// its rows once per batch, not once per row.
#include "engine/function_codes.h"
#include "gui/graphics/view.h"
#include "gui/widgets/lists.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPalette>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// Rows beyond this many are not made.
constexpr int MAX_ROWS = 1000000;
// How long new rows wait for more before the view shows them.
constexpr int BATCH_MS = 40;

// Two cell texts in order: numbers by value, other texts as list boxes
// sort them.
bool cell_less(const QByteArray &a, const QByteArray &b) {
    char *ea = nullptr, *eb = nullptr;
    const double x = std::strtod(a.constData(), &ea), y = std::strtod(b.constData(), &eb);
    if (!a.isEmpty() && !b.isEmpty() && !*ea && !*eb) return x < y;
    return items_iless(a, b);
}

class ColumnTable : public QAbstractTableModel {
public:
    struct column {
        QByteArray name;
        int least = 0, most = 0; // widths the user may give it
        Qt::Alignment align = Qt::AlignLeft;
    };
    struct row {
        std::vector<QByteArray> cells; // one per column
        int height = 0;                // 0: as the font needs
    };
    std::vector<column> columns;
    std::vector<row> rows;
    int shown = 0; // rows [0, shown) are in the view

    int rowCount(const QModelIndex &p) const override { return p.isValid() ? 0 : shown; }
    int columnCount(const QModelIndex &p) const override { return p.isValid() ? 0 : int(columns.size()); }
    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || i.row() >= shown || i.column() >= int(columns.size())) return QVariant();
        const row &r = rows[size_t(i.row())];
        switch (role) {
        case Qt::DisplayRole: return QString::fromUtf8(r.cells[size_t(i.column())]);
        case Qt::TextAlignmentRole: return int(columns[size_t(i.column())].align | Qt::AlignVCenter);
        case Qt::SizeHintRole: return r.height > 0 ? QVariant(QSize(0, r.height)) : QVariant();
        default: return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || section < 0 || section >= int(columns.size())) return QVariant();
        if (role == Qt::DisplayRole) return QString::fromUtf8(columns[size_t(section)].name);
        if (role == Qt::TextAlignmentRole) return int(columns[size_t(section)].align | Qt::AlignVCenter);
        return QVariant();
    }
    // The rows made since the last batch go to the view.
    void publish() {
        if (shown >= int(rows.size())) return;
        beginInsertRows(QModelIndex(), shown, int(rows.size()) - 1);
        shown = int(rows.size());
        endInsertRows();
    }
    void insert_column(int at, const column &col) {
        publish();
        beginInsertColumns(QModelIndex(), at, at);
        columns.insert(columns.begin() + at, col);
        for (row &r : rows) r.cells.insert(r.cells.begin() + at, QByteArray());
        endInsertColumns();
    }
    // Returns true when a row was made (the caller schedules a batch).
    bool set_cell(int col, int r, int height, const QByteArray &text) {
        bool made = false;
        if (r >= int(rows.size())) {
            row blank;
            blank.cells.resize(columns.size());
            rows.resize(size_t(r) + 1, blank);
            made = true;
        }
        row &x = rows[size_t(r)];
        x.cells[size_t(col)] = text;
        const bool taller = height > 0 && height != x.height;
        if (height > 0) x.height = height;
        if (r < shown) {
            if (taller) emit dataChanged(index(r, 0), index(r, int(columns.size()) - 1));
            else emit dataChanged(index(r, col), index(r, col));
        }
        return made;
    }
    void remove_row(int r) {
        if (r < shown) {
            beginRemoveRows(QModelIndex(), r, r);
            rows.erase(rows.begin() + r);
            shown--;
            endRemoveRows();
        } else {
            rows.erase(rows.begin() + r);
        }
    }
    void clear_rows() {
        beginResetModel();
        rows.clear();
        shown = 0;
        endResetModel();
    }
    void sort(int col, Qt::SortOrder order) override {
        if (col < 0 || col >= int(columns.size())) return;
        publish();
        emit layoutAboutToBeChanged();
        std::vector<int> perm(rows.size());
        std::iota(perm.begin(), perm.end(), 0);
        std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
            const QByteArray &x = rows[size_t(a)].cells[size_t(col)], &y = rows[size_t(b)].cells[size_t(col)];
            return order == Qt::AscendingOrder ? cell_less(x, y) : cell_less(y, x);
        });
        std::vector<row> sorted;
        sorted.reserve(rows.size());
        std::vector<int> where(rows.size());
        for (size_t i = 0; i < perm.size(); i++) {
            where[size_t(perm[i])] = int(i);
            sorted.push_back(std::move(rows[size_t(perm[i])]));
        }
        rows.swap(sorted);
        const QModelIndexList old = persistentIndexList();
        QModelIndexList moved;
        for (const QModelIndex &i : old) moved << index(where[size_t(i.row())], i.column());
        changePersistentIndexList(old, moved);
        emit layoutChanged();
    }
};

class ZuvColumnBox : public QTreeView {
    Q_OBJECT
public:
    ZuvColumnBox(const char *name, QWidget *parent) : QTreeView(parent) {
        setObjectName(QString::fromUtf8(name));
        setModel(&table);
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        header()->setStretchLastSection(false);
        header()->setSortIndicator(-1, Qt::AscendingOrder);
        batch.setSingleShot(true);
        batch.setInterval(BATCH_MS);
        connect(&batch, &QTimer::timeout, this, [this] { table.publish(); });
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!program) report("ZVls", selected_row());
        });
        connect(this, &QTreeView::activated, this, [this](const QModelIndex &i) { report("ZVli", i.row()); });
        connect(header(), &QHeaderView::sectionResized, this,
                [this](int col, int, int w) { keep_width(col, w); });
    }
    ColumnTable table;
    bool program = false; // the program is changing the rows: no events

    int selected_row() const {
        const QModelIndexList s = selectionModel()->selectedRows();
        return s.isEmpty() ? -1 : s.first().row();
    }
    void row_made() {
        if (!batch.isActive()) batch.start();
    }
public slots:
    // Shows the waiting rows now (the test hook calls it before it clicks).
    void publish() {
        batch.stop();
        table.publish();
    }

public:
    // Runs a change of the program's without reporting selection changes.
    template <class F> void quietly(F change) {
        publish();
        program = true;
        change();
        program = false;
    }

private:
    QTimer batch;
    bool keeping = false;
    void keep_width(int col, int w) {
        if (keeping || col < 0 || col >= int(table.columns.size())) return;
        const ColumnTable::column &c = table.columns[size_t(col)];
        int want = w;
        if (c.least > 0) want = std::max(want, c.least);
        if (c.most > 0) want = std::min(want, c.most);
        if (want == w) return;
        keeping = true;
        header()->resizeSection(col, want);
        keeping = false;
    }
    void report(const char (&code)[5], int r) {
        ZuvMessage m = control_message(this, code);
        m.value = r;
        send_message(this, m);
    }
};

ZuvColumnBox *columnbox(gui_call &c) {
    return static_cast<ZuvColumnBox *>(control_lookup(
        c, arg_s(c, 0), "COLUMNBOX", [](QWidget *w) { return dynamic_cast<ZuvColumnBox *>(w) != nullptr; }));
}

} // namespace

// COLUMNBOX x1,y1 TO x2,y2, id$, scrollbar, options$, view$
ZUV_METHOD(FILEBOX) {
    ZuvView *parent = control_parent(c, arg_s(c, 2));
    if (!parent) return;
    auto *b = new ZuvColumnBox(arg_s(c, 0), parent);
    const char *options = arg_s(c, 1);
    b->setHorizontalScrollBarPolicy(arg_i(c, 4) == 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    b->header()->setSectionResizeMode(ifind(options, "resizable") ? QHeaderView::Interactive
                                                                  : QHeaderView::Fixed);
    b->header()->setSectionsMovable(ifind(options, "movable"));
    b->header()->setSectionsClickable(ifind(options, "sortable"));
    b->setSortingEnabled(ifind(options, "sortable"));
    b->setGeometry(arg_rect(c, 0));
    // Like the other lists, it follows every side of its view by default.
    ZuvWindow *win = window_of(parent);
    set_follow(b, !win || win->layout == -1 ? 0x1234 : win->layout);
    b->show();
}

// COLUMNBOX COLUMN id$, name$, position, maxwidth, minwidth, width, align$
ZUV_METHOD(FILEBOXADD2) {
    const char *align = arg_s(c, 2);
    ColumnTable::column col;
    if (ifind(align, "align-left")) col.align = Qt::AlignLeft;
    else if (ifind(align, "align-center")) col.align = Qt::AlignHCenter;
    else if (ifind(align, "align-right")) col.align = Qt::AlignRight;
    else return gui_error(c, "Unknown option");
    ZuvColumnBox *b = columnbox(c);
    if (!b) return;
    col.name = arg_s(c, 1);
    col.most = std::max(arg_i(c, 1), 0);
    col.least = std::max(arg_i(c, 2), 0);
    if (col.most > 0 && col.least > col.most) col.least = col.most;
    const int count = int(b->table.columns.size());
    const int at = std::clamp(arg_i(c, 0), 1, count + 1) - 1;
    b->quietly([&] { b->table.insert_column(at, col); });
    int width = std::max(arg_i(c, 3), 0);
    if (col.least > 0) width = std::max(width, col.least);
    if (col.most > 0) width = std::min(width, col.most);
    b->header()->resizeSection(at, width);
}

// COLUMNBOX ADD id$, column, row, height, text$: sets one cell; the rows up
// to that one are made when missing.
ZUV_METHOD(COLUMNBOXADD) {
    ZuvColumnBox *b = columnbox(c);
    if (!b) return;
    const int col = arg_i(c, 0), row = arg_i(c, 1);
    if (col < 1 || col > int(b->table.columns.size()) || row < 1 || row > MAX_ROWS) return;
    if (b->table.set_cell(col - 1, row - 1, arg_i(c, 2), QByteArray(arg_s(c, 1)))) b->row_made();
}

// COLUMNBOX REMOVE id$, row
ZUV_METHOD(COLUMNBOXREMOVE) {
    ZuvColumnBox *b = columnbox(c);
    if (!b) return;
    const int row = arg_i(c, 0);
    if (row >= 1 && row <= int(b->table.rows.size())) b->quietly([&] { b->table.remove_row(row - 1); });
}

// COLUMNBOX CLEAR id$
ZUV_METHOD(FILEBOXCLEAR) {
    if (ZuvColumnBox *b = columnbox(c)) b->quietly([b] { b->table.clear_rows(); });
}

// COLUMNBOX SELECT id$, row: 0 selects nothing; a row that is not there
// changes nothing.
ZUV_METHOD(COLUMNBOXSELECT) {
    ZuvColumnBox *b = columnbox(c);
    if (!b) return;
    const int row = arg_i(c, 0);
    if (row == 0) b->quietly([b] { b->clearSelection(); });
    else if (row >= 1 && row <= int(b->table.rows.size()))
        b->quietly([b, row] {
            const QModelIndex at = b->table.index(row - 1, 0);
            b->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
            b->scrollTo(at);
        });
}

// COLUMNBOX COLOUR id$, part$, r, g, b
ZUV_METHOD(COLUMNBOXCOLOR) {
    const char *part = arg_s(c, 1);
    QPalette::ColorRole role;
    if (ifind(part, "selection-text")) role = QPalette::HighlightedText;
    else if (ifind(part, "selection")) role = QPalette::Highlight;
    else if (ifind(part, "background")) role = QPalette::Base;
    else if (ifind(part, "alternate")) role = QPalette::AlternateBase;
    else if (ifind(part, "text")) role = QPalette::Text;
    else return gui_error(c, "Unknown option");
    ZuvColumnBox *b = columnbox(c);
    if (!b) return;
    QPalette p = b->palette();
    p.setColor(role, QColor(arg_i(c, 0) & 255, arg_i(c, 1) & 255, arg_i(c, 2) & 255));
    b->setPalette(p);
    if (role == QPalette::AlternateBase) b->setAlternatingRowColors(true);
    b->viewport()->update();
}

// COLUMNBOX GET$ id$, column, row
ZUV_FUNCTION(fCOLUMNBOXGET) {
    ZuvColumnBox *b = columnbox(c);
    if (!b) return;
    const int col = arg_i(c, 0), row = arg_i(c, 1);
    if (col < 1 || col > int(b->table.columns.size()) || row < 1 || row > int(b->table.rows.size()))
        return gui_error(c, "Item not found");
    c.result = b->table.rows[size_t(row - 1)].cells[size_t(col - 1)].toStdString();
}

// COLUMNBOX GET id$: the selected row, 0 when none.
ZUV_FUNCTION(fCOLUMNBOXGETNUM) {
    if (ZuvColumnBox *b = columnbox(c)) c.number = b->selected_row() + 1;
}

// COLUMNBOX COUNT id$
ZUV_FUNCTION(fCOLUMNBOXCOUNT) {
    if (ZuvColumnBox *b = columnbox(c)) c.number = double(b->table.rows.size());
}

#include "columnbox.moc"
