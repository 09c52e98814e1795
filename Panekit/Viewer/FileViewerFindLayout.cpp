// The find bar's layout at the width of its pane, and the hit count after "Hits:".
#include "FileViewerFind.h"
#include <algorithm>
#include <set>
#include "NumberFormatStruct.h"
#include "resource.h"

namespace {
// The controls that stay together, in the bar's order; a group moves to the next row whole.
const UINT kGroups[][4] = {
    {IDC_FIND_SEARCH},
    {IDC_FIND_TYPE},
    {IDC_FIND_HITS_SEPARATOR, IDC_FIND_NEXT_HIT, IDC_FIND_PREVIOUS_HIT, IDC_FIND_STATUS},
    {IDC_FIND_ORIGINAL_COLOR, IDC_FIND_SHOW_PRIMARY},
    {IDC_FIND_SECONDARY_COLOR, IDC_FIND_SHOW_SECONDARY},
    {IDC_FIND_KEYWORD_BUTTON},
    {IDC_FIND_FILE_SEPARATOR, IDC_FIND_NEXT_FILE, IDC_FIND_FILE, IDC_FIND_PREVIOUS_FILE},
    {IDC_FIND_ZOOM_IN, IDC_FIND_ZOOM_OUT, IDC_FIND_PAGE, IDC_FIND_PAGE_SEPARATOR},
};

bool Stretches(UINT id)
{
    return id == IDC_FIND_SEARCH || id == IDC_FIND_FILE;
}

// The narrowest a stretching combo becomes before its group moves on.
const int kMinStretchWidth = 40;
// The expression type never grows, but gives way once the stretching combos are at their narrowest.
const int kMinTypeWidth = 64;

int MinWidth(UINT id, int natural)
{
    if (Stretches(id))
        return std::min(natural, kMinStretchWidth);
    if (id == IDC_FIND_TYPE)
        return std::min(natural, kMinTypeWidth);
    return natural;
}

} // namespace

UINT CFileViewerFind::FitRowsMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"Panekit.FindBar.FitRows");
    return message;
}

namespace {
bool IsCombo(HWND window)
{
    wchar_t cls[16] = {};
    ::GetClassNameW(window, cls, 16);
    return _wcsicmp(cls, L"ComboBox") == 0;
}
} // namespace

void CFileViewerFind::RecordNaturalLayout()
{
    m_natural.clear();
    for (const auto& group : kGroups)
        for (UINT id : group) {
            CWnd* control = id ? GetDlgItem(int(id)) : nullptr;
            if (!control)
                continue;
            CRect rect;
            control->GetWindowRect(&rect);
            ScreenToClient(&rect);
            m_natural.push_back({id, rect});
        }
    const CSize total = GetTotalSize();
    m_naturalWidth = total.cx;
    m_rowHeight = total.cy;
    m_barHeight = total.cy;
    CRect client;
    GetClientRect(&client);
    if (client.Width() > 0)
        FlowLayout(client.Width());
}

LRESULT CFileViewerFind::OnFitRows(WPARAM, LPARAM)
{
    // Posted: the splitter may be in the middle of placing its panes when the rows change.
    const int height = m_barHeight;
    CSplitterWnd* splitter = DYNAMIC_DOWNCAST(CSplitterWnd, GetParent());
    if (!splitter || height <= 0)
        return 0;
    int current = 0, minimum = 0;
    splitter->GetRowInfo(0, current, minimum);
    if (current != height || minimum != height) {
        splitter->SetRowInfo(0, height, height);
        splitter->RecalcLayout();
    }
    return 0;
}

void CFileViewerFind::OnSize(UINT type, int cx, int cy)
{
    CBaseFormView::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED && cx > 0)
        FlowLayout(cx);
}

void CFileViewerFind::FlowLayout(int cx)
{
    if (m_inLayout) {
        // A scroll bar that came or went while laying out changed the width: laid out again after.
        m_pendingWidth = cx;
        return;
    }
    if (m_natural.empty() || !GetSafeHwnd())
        return;
    m_inLayout = true;
    m_layoutWidth = cx;
    auto natural = [this](UINT id) -> const CRect* {
        for (const CNaturalPlace& place : m_natural)
            if (place.id == id)
                return &place.rect;
        return nullptr;
    };
    // Widths as the template has them, the hit count as wide as its text.
    auto widthOf = [&](UINT id) {
        const CRect* rect = natural(id);
        int width = rect ? rect->Width() : 0;
        if (id == IDC_FIND_STATUS) {
            CString text;
            GetDlgItemText(IDC_FIND_STATUS, text);
            CClientDC dc(this);
            CFont* old = dc.SelectObject(GetDlgItem(IDC_FIND_STATUS)->GetFont());
            width = std::max(width, int(dc.GetTextExtent(text.IsEmpty() ? CString(L"0") : text).cx) + 2);
            dc.SelectObject(old);
        }
        return width;
    };
    const int left = natural(IDC_FIND_SEARCH) ? natural(IDC_FIND_SEARCH)->left : 0;
    int naturalRight = 0;
    for (const CNaturalPlace& place : m_natural)
        naturalRight = std::max(naturalRight, int(place.rect.right));
    const int rightMargin = std::max(0, m_naturalWidth - naturalRight);
    const int right = std::max(left + kMinStretchWidth, cx - rightMargin);

    // Each present group: its controls with the gaps the template gives them.
    struct Item {
        UINT id;
        int gapBefore;
        int width;
    };
    struct Group {
        std::vector<Item> items;
        int gapBefore = 0;
        int width = 0;
    };
    std::vector<Group> groups;
    int previousRight = left;
    for (const auto& ids : kGroups) {
        Group group;
        for (UINT id : ids) {
            const CRect* rect = id ? natural(id) : nullptr;
            if (!rect)
                continue;
            const int gap = group.items.empty() ? 0 : std::max(0, int(rect->left) - previousRight);
            if (group.items.empty())
                group.gapBefore = std::max(0, int(rect->left) - previousRight);
            group.items.push_back({id, gap, widthOf(id)});
            group.width += gap + group.items.back().width;
            previousRight = rect->right;
        }
        if (!group.items.empty())
            groups.push_back(group);
    }

    // How much a group's stretching combos can give up.
    auto slack = [&](const Group& group) {
        int room = 0;
        for (const Item& item : group.items)
            room += item.width - MinWidth(item.id, item.width);
        return room;
    };
    // Rows: a group that would pass the right edge, even with the row's combos at their narrowest, starts the
    // next one.
    std::vector<std::vector<size_t>> rows(1);
    int x = left, rowSlack = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const int start = rows.back().empty() ? x : x + groups[g].gapBefore;
        if (!rows.back().empty() && start + groups[g].width - rowSlack - slack(groups[g]) > right) {
            rows.emplace_back();
            x = left;
            rowSlack = 0;
        } else {
            x = start;
        }
        rows.back().push_back(g);
        x += groups[g].width;
        rowSlack += slack(groups[g]);
    }
    // Further rows follow at the height of the tallest control, not of the template's whole row.
    int tallest = 0;
    for (const CNaturalPlace& place : m_natural)
        tallest = std::max(tallest, int(place.rect.Height()));
    const int rowStep = std::min(m_rowHeight, std::max(tallest + 2, 1));

    HDWP moves = ::BeginDeferWindowPos(int(m_natural.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        // What the row has to spare goes to its stretching combos, shared equally; what it lacks is taken from
        // them first, down to their narrowest, then from the expression type.
        std::vector<std::pair<const Item*, int>> slots;
        int used = 0;
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const Group& group = groups[rows[r][i]];
            used += (i ? group.gapBefore : 0) + group.width;
            for (const Item& item : group.items)
                slots.push_back({&item, item.width});
        }
        int extra = right - left - used;
        if (extra > 0) {
            int stretchers = 0;
            for (const auto& slot : slots)
                stretchers += Stretches(slot.first->id) ? 1 : 0;
            for (auto& slot : slots)
                if (Stretches(slot.first->id) && stretchers > 0) {
                    const int share = extra / stretchers--;
                    slot.second += share;
                    extra -= share;
                }
        }
        for (int pass = 0; pass < 2 && extra < 0; ++pass) {
            for (bool taken = true; taken && extra < 0;) {
                taken = false;
                for (auto& slot : slots) {
                    const UINT id = slot.first->id;
                    if ((pass == 0) != Stretches(id) || extra >= 0)
                        continue;
                    const int room = slot.second - MinWidth(id, slot.first->width);
                    const int take = std::min(room, std::max(1, -extra / 2));
                    if (take > 0) {
                        slot.second -= take;
                        extra += take;
                        taken = true;
                    }
                }
            }
        }
        int xx = left;
        size_t at = 0;
        for (size_t i = 0; i < rows[r].size(); ++i) {
            const Group& group = groups[rows[r][i]];
            xx += i ? group.gapBefore : 0;
            for (const Item& item : group.items) {
                xx += item.gapBefore;
                const int width = slots[at++].second;
                HWND control = ::GetDlgItem(GetSafeHwnd(), int(item.id));
                const CRect* rect = natural(item.id);
                int height = rect->Height();
                if (IsCombo(control)) {
                    // A combo's height is that of its open list.
                    RECT dropped = {};
                    ::SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
                    height = std::max(height, int(dropped.bottom - dropped.top));
                }
                const int y = rect->top + int(r) * rowStep;
                if (moves)
                    moves =
                        ::DeferWindowPos(moves, control, nullptr, xx, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
                xx += width;
            }
        }
    }
    if (moves)
        ::EndDeferWindowPos(moves);

    // The bar's pane holds all of its rows.
    const int rowCount = int(rows.size());
    if (rowCount != m_rows && m_rowHeight > 0) {
        m_rows = rowCount;
        m_barHeight = m_rowHeight + (m_rows - 1) * rowStep;
        const int height = m_barHeight;
        SetScrollSizes(MM_TEXT, CSize(1, height));
        PostMessage(FitRowsMessage());
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    m_inLayout = false;
    const int pending = m_pendingWidth;
    m_pendingWidth = 0;
    // At most twice: a scroll bar that would come and go with each layout stays as the second one leaves it.
    if (pending > 0 && pending != cx && m_relayouts < 2) {
        ++m_relayouts;
        FlowLayout(pending);
        --m_relayouts;
    }
}

void CFileViewerFind::UpdateHitCount()
{
    CWnd* status = GetDlgItem(IDC_FIND_STATUS);
    if (!status)
        return;
    // The lines the hit buttons step through: those of the shown hit sets, each line once.
    std::set<int> lines;
    if (INTERNAL_IFC::IFileViewerDoc* doc = Doc()) {
        boost::shared_ptr<std::vector<int>> hitLines;
        if (doc->ArePrimaryHitsShown()) {
            doc->GetPrimaryHitLines(&hitLines);
            if (hitLines)
                lines.insert(hitLines->begin(), hitLines->end());
        }
        hitLines.reset();
        if (doc->AreSecondaryHitsShown()) {
            doc->GetSecondaryHitLines(&hitLines);
            if (hitLines)
                lines.insert(hitLines->begin(), hitLines->end());
        }
    }
    CNumberFormatStruct format;
    const CString text = FormatNumber(uint64_t(lines.size()), &format.m_fmt).c_str();
    CString shown;
    status->GetWindowText(shown);
    if (shown == text)
        return;
    status->SetWindowText(text);
    if (m_layoutWidth > 0)
        FlowLayout(m_layoutWidth);
}
