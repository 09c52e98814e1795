/*
 * Turns a table node into positioned boxes, through steps that both entry points share. BuildGrid
 * sorts the children into rows, cells and captions, and MeasureColumns folds each cell's minimum
 * and maximum width into columns. TableIntrinsic adds these up to report how narrow or wide the
 * table can be. Engine::Table passes them to Distribute, then places captions, rows and cells from
 * top to bottom and moves the flow below the table. The grid is rebuilt on each call and borrows
 * its nodes from the tree.
 */
#include <algorithm>
#include "LayoutEngine.h"

namespace wb {
namespace {

struct Cell {
    const Node* node;
    int column;
    int span;
};

struct Row {
    const Node* node;
    std::vector<Cell> cells;
};

struct Grid {
    std::vector<Row> rows;
    std::vector<const Node*> captions;
    int columns = 0;
};

// Numbers a row's cells from left to right, each starting where the previous span ended: spans 1,
// 2, 1 start at columns 0, 1 and 3. The widest row sets the grid's column count.
void AddRow(Grid& g, const Node* tr) {
    Row row{tr, {}};
    int column = 0;
    for (const Node* c : tr->children) {
        if (c->isText || c->style.display != Display::Cell) continue;
        int span = 1;
        // _wtoi yields 0 for text that is no number, so such values, zero and negatives become 1.
        // The upper bound limits how many columns one cell can create.
        if (const std::wstring* a = c->Attr(L"colspan")) span = std::max(1, std::min(_wtoi(a->c_str()), 1000));
        row.cells.push_back({c, column, span});
        column += span;
    }
    g.columns = std::max(g.columns, column);
    g.rows.push_back(std::move(row));
}

// Rows keep document order, whether they sit directly in the table or one level down in a row
// group. Children of other kinds are left out.
Grid BuildGrid(const Node* table) {
    Grid g;
    for (const Node* c : table->children) {
        if (c->isText) continue;
        if (c->style.display == Display::Row) AddRow(g, c);
        else if (c->style.display == Display::RowGroup) {
            for (const Node* r : c->children)
                if (!r->isText && r->style.display == Display::Row) AddRow(g, r);
        } else if (c->style.display == Display::Caption) g.captions.push_back(c);
    }
    return g;
}

int Spacing(const Node* table) { return table->style.borderCollapse ? 0 : table->style.borderSpacing; }

struct Columns {
    std::vector<int> min, max;
};

Columns MeasureColumns(Engine& e, const Grid& g) {
    Columns c;
    c.min.assign(g.columns, 0);
    c.max.assign(g.columns, 0);
    // Set aside until the single-column cells are counted, as a spanning cell adds only what its
    // columns still lack. The pointers lead into g, whose rows must stay put meanwhile.
    std::vector<std::pair<const Cell*, MinMax>> spanning;
    for (const Row& row : g.rows)
        for (const Cell& cell : row.cells) {
            MinMax mm = e.Intrinsic(cell.node);
            int extra = HorizontalExtra(cell.node->style, 0);
            mm.min += extra;
            mm.max += extra;
            if (cell.span == 1) {
                c.min[cell.column] = std::max(c.min[cell.column], mm.min);
                c.max[cell.column] = std::max(c.max[cell.column], mm.max);
            } else spanning.push_back({&cell, mm});
        }
    // A spanning cell widens its columns evenly by what they lack.
    for (const auto& s : spanning) {
        int first = s.first->column, last = std::min(g.columns, first + s.first->span);
        int haveMin = 0, haveMax = 0;
        for (int i = first; i < last; ++i) {
            haveMin += c.min[i];
            haveMax += c.max[i];
        }
        int n = last - first;
        // Column minimums of 30 and 50 under a spanning minimum of 100 lack 20, so each grows by
        // 10. The totals stay fixed during the loop to keep the shares equal.
        for (int i = first; i < last && n > 0; ++i) {
            if (s.second.min > haveMin) c.min[i] += (s.second.min - haveMin) / n;
            if (s.second.max > haveMax) c.max[i] += (s.second.max - haveMax) / n;
        }
    }
    // Widening may have lifted a minimum above its maximum. Distribute takes max minus min as a
    // column's wish for more room, which must not be negative.
    for (int i = 0; i < g.columns; ++i) c.max[i] = std::max(c.max[i], c.min[i]);
    return c;
}

int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

// Column widths that fill target: the maximum widths when they fit, else the minimum widths plus a share of
// the rest in proportion to how much more each column would like.
std::vector<int> Distribute(const Columns& c, int target, bool stretch) {
    int sumMin = Sum(c.min), sumMax = Sum(c.max);
    std::vector<int> w(c.min.size());
    if (target >= sumMax) {
        w = c.max;
        int extra = stretch ? target - sumMax : 0;
        // Surplus follows the maximum widths: with 100 and 300 and a target of 500, the extra 100
        // splits into 25 and 75. If all maximums are zero it is split evenly, which avoids
        // dividing by zero.
        for (size_t i = 0; i < w.size() && extra > 0; ++i)
            w[i] += sumMax > 0 ? int(int64_t(extra) * c.max[i] / sumMax) : extra / int(w.size());
        // Division rounds down, so the last column takes the leftover pixels and the sum meets the
        // target exactly.
        if (stretch && !w.empty()) w.back() += target - Sum(w);
        return w;
    }
    // Minimums 50 and 50, maximums 100 and 300 and a target of 300 give room 200 and want 300. The
    // columns become 50 + 33 and 50 + 166, a pixel short of the target.
    int room = std::max(0, target - sumMin);
    int want = sumMax - sumMin;
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = c.min[i] + (want > 0 ? int(int64_t(room) * (c.max[i] - c.min[i]) / want) : 0);
    return w;
}

}  // namespace

MinMax TableIntrinsic(Engine& e, const Node* table) {
    Grid g = BuildGrid(table);
    Columns c = MeasureColumns(e, g);
    // Spacing also runs along both outer edges, so two columns have three gaps. Lengths resolve
    // against 0 because no containing width is known here.
    int chrome = HorizontalExtra(table->style, 0) + Spacing(table) * (g.columns + 1);
    MinMax mm{Sum(c.min) + chrome, Sum(c.max) + chrome};
    // A pixel width fixes both limits, but cannot push the table below what its columns need.
    if (table->style.width.unit == Length::Px) mm.min = mm.max = std::max(mm.min, table->style.width.Resolve(0));
    return mm;
}

void Engine::Table(Flow& f, const Node* table, int ml, int mr) {
    const Style& s = table->style;
    Grid g = BuildGrid(table);
    Columns cols = MeasureColumns(*this, g);
    int spacing = Spacing(table);
    int chrome = HorizontalExtra(s, f.width) + spacing * (g.columns + 1);
    int available = f.width - ml - mr;
    bool specified = s.width.unit != Length::Auto;
    int outer = specified ? s.width.Resolve(f.width) : std::min(available, Sum(cols.max) + chrome);
    // Content wins over a specified or available width that is too small, so the table may
    // overflow its container.
    outer = std::max(outer, Sum(cols.min) + chrome);
    std::vector<int> widths = Distribute(cols, outer - chrome, specified);
    // Taken again from the real widths, since rounding in Distribute can leave them slightly under
    // the target.
    outer = Sum(widths) + chrome;

    int left = f.x + ml;
    const Node* parent = table->parent;
    // An align attribute of center or right replaces the margin-based position; other values keep
    // it. Clamping at 0 keeps a table wider than the flow at its left edge.
    if (const std::wstring* align = table->Attr(L"align")) {
        if (_wcsicmp(align->c_str(), L"center") == 0) left = f.x + std::max(0, (f.width - outer) / 2);
        else if (_wcsicmp(align->c_str(), L"right") == 0) left = f.x + std::max(0, f.width - outer);
    } else if (parent && parent->style.textAlign == Align::Center && parent->Is(L"center"))
        left = f.x + std::max(0, (f.width - outer) / 2);

    for (const Node* caption : g.captions) {
        Flow cf;
        cf.x = left;
        cf.width = outer;
        cf.y = f.y;
        Block(cf, caption);
        FinishLine(cf);
        f.y = cf.y + cf.pendingMargin;
    }

    int top = f.y;
    std::vector<int> borders;
    // The box is emitted before its content, while its height is unknown; BoxPatch supplies the
    // rectangle at the end. Rows and cells do the same.
    int fill = BoxEmit(table, &borders);
    int x0 = left + s.border[Left] + s.padding[Left].Resolve(f.width);
    int y = top + s.border[Top] + s.padding[Top].Resolve(f.width) + spacing;
    std::vector<int> columnX(g.columns + 1);
    columnX[0] = x0 + spacing;
    // Each entry is a column's left edge, and the extra last one lies a gap past the final column.
    // From 12, widths 50 and 30 with spacing 2 give 12, 64, 96; a cell over both is 96 - 2 - 12 =
    // 82 wide.
    for (int i = 0; i < g.columns; ++i) columnX[i + 1] = columnX[i] + widths[i] + spacing;

    struct Placed {
        const Node* node;
        int fill;
        std::vector<int> borders;
        int first, last;
        int height;
        RECT r;
    };
    std::vector<Placed> placed;
    for (const Row& row : g.rows) {
        EnsureBreak();
        std::vector<int> rowBorders;
        int rowFill = BoxEmit(row.node, &rowBorders);
        int rowHeight = row.node->style.height.unit == Length::Px ? row.node->style.height.Resolve(0) : 0;
        placed.clear();
        bool firstCell = true;
        for (const Cell& cell : row.cells) {
            if (cell.column >= g.columns) continue;
            if (!firstCell) L.TextBuffer() += L'\t';
            firstCell = false;
            const Style& cs = cell.node->style;
            int last = std::min(g.columns, cell.column + cell.span);
            int cx = columnX[cell.column];
            int cw = columnX[last] - spacing - cx;
            Placed p{cell.node, -1, {}, 0, 0, 0, {}};
            p.fill = BoxEmit(cell.node, &p.borders);
            // Counted after the cell's own box is emitted, so the range up to p.last covers only
            // the content and a later Shift leaves the box in place.
            p.first = L.Count();
            Flow inner;
            inner.x = cx + cs.border[Left] + cs.padding[Left].Resolve(cw);
            inner.width = std::max(0, cw - HorizontalExtra(cs, cw));
            inner.y = y + cs.border[Top] + cs.padding[Top].Resolve(cw);
            inner.align = cs.textAlign;
            int contentTop = inner.y;
            Children(inner, cell.node, kTransparent);
            FinishLine(inner);
            p.last = L.Count();
            int content = inner.y - contentTop;
            p.height = content + cs.border[Top] + cs.border[Bottom] + cs.padding[Top].Resolve(cw) +
                       cs.padding[Bottom].Resolve(cw);
            if (cs.height.unit == Length::Px) p.height = std::max(p.height, cs.height.Resolve(0));
            p.r = {cx, y, cx + cw, 0};
            rowHeight = std::max(rowHeight, p.height);
            placed.push_back(std::move(p));
        }
        // Needs a second pass, as the row height is final only after every cell is laid out. In a
        // row 40 high, a cell of height 20 moves down 20 for bottom, 10 for middle. Its box spans
        // the full row either way.
        for (Placed& p : placed) {
            VAlign va = p.node->style.verticalAlign;
            int slack = rowHeight - p.height;
            int dy = va == VAlign::Top ? 0 : va == VAlign::Bottom ? slack : slack / 2;
            if (dy) Shift(p.first, p.last, dy);
            p.r.bottom = y + rowHeight;
            BoxPatch(p.node, p.fill, p.borders, p.r);
        }
        BoxPatch(row.node, rowFill, rowBorders, RECT{columnX[0], y, columnX[g.columns] - spacing, y + rowHeight});
        y += rowHeight + spacing;
    }
    // y already includes the gap after the last row, so only padding and border remain.
    int bottom = y + s.padding[Bottom].Resolve(f.width) + s.border[Bottom];
    BoxPatch(table, fill, borders, RECT{left, top, left + outer, bottom});
    f.y = bottom;
}

}  // namespace wb
