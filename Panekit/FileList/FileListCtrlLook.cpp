// The file list grid's look (header, rows, empty-list text, theme) and the values the column worker delivers.
#include "FileListCtrl.h"

#include <algorithm>

#include "AppImageList.h"
#include "AppMessages.h"
#include "ColumnWorkThread.h"
#include "CustomImageList.h"
#include "VNCritSecLock.h"
#include "FontMgr.h"

// Paints the grid around what the toolkit's base class draws, and writes the worker's late results
// into cells. The painting overrides let the base do the main work and add the empty text, the
// marquee or a filler column that stays inert. When the worker reports, its records are taken in
// one batch, sorted by item and applied to rows the list still has. The location alignment is
// remembered when the layout is rebuilt, so a later settings change can tell a rebuild from a
// repaint.
CBCGPGridRow* CFileListCtrl::CreateRow()
{
    return new CFileListRow(0, 0, GetRowHeight());
}

void CFileListCtrl::OnDraw(CDC* pDC)
{
    // The base paints first, since the empty text and the marquee both lie over its output. The
    // empty text takes precedence when there are no rows.
    CBCGPGridCtrl::OnDraw(pDC);
    if (GetRowCount() == 0 && !m_strEmptyText.IsEmpty())
        DrawEmptyText(pDC);
    else if (m_bMarquee) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        DrawMarquee(pDC, cursor);
    }
}

void CFileListCtrl::OnDrawList(CDC* pDC)
{
    CBCGPGridCtrl::OnDrawList(pDC);
}

void CFileListCtrl::DrawEmptyText(CDC* dc)
{
    boost::shared_ptr<CFontMgr> fonts = PANEKIT::GetFontMgr();
    CFont* font = fonts ? fonts->GetFont(2) : nullptr;
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->SetTextColor(GetTextColor());
    dc->SetBkColor(GetBkColor());
    const CRect list = GetListRect();
    const CSize size = dc->GetTextExtent(m_strEmptyText);
    // Centred, but not left of 0 when the text is too wide: a list of 400 pixels and a text of 100
    // give 150; 100 and 160 give -30, raised to 0.
    const int x = std::max(0, (int)(list.Width() - size.cx) / 2);
    const int y = list.top + 2 * ScaleDpi(GetImageMargin());
    dc->TextOut(x, y, m_strEmptyText);
    if (oldFont)
        dc->SelectObject(oldFont);
}

CRect CFileListCtrl::OnGetHeaderRect(CDC* pDC, const CRect& rectClient)
{
    CRect rect = CBCGPGridCtrl::OnGetHeaderRect(pDC, rectClient);
    rect.bottom += 2 * ScaleDpi(GetImageMargin());
    return rect;
}

void CFileListCtrl::DrawHeaderPart(CDC* pDC, const CBCGPGridHeaderParams& params)
{
    // The filler is drawn from a copy of the parameters with a neutral state, so it shows no
    // highlight. The test for >= 0 keeps a negative column from matching a negative filler index.
    if (params.m_nColumn >= 0 && params.m_nColumn == m_nFillerColumn) {
        CBCGPGridHeaderParams filler = params;
        filler.m_itemState = CBCGPGridHeaderParams::Neutral;
        CBCGPGridCtrl::DrawHeaderPart(pDC, filler);
        return;
    }
    CBCGPGridCtrl::DrawHeaderPart(pDC, params);
}

void CFileListCtrl::DoColumnHeaderClick(int nColumn, CPoint point)
{
    if (nColumn == m_nFillerColumn)
        return;
    CBCGPGridCtrl::DoColumnHeaderClick(nColumn, point);
}

int CFileListCtrl::GetRowLeftOffset() const
{
    return m_nIndent * ScaleDpi(GetTextMargin());
}

CRect CFileListCtrl::OnGetSelectionRect()
{
    return CRect();
}

void CFileListCtrl::OnAfterVScroll(int nOldOffset)
{
    CBCGPGridCtrl::OnAfterVScroll(nOldOffset);
    const int first = GetFirstVisibleRow();
    // One row past the page is checked too, as it may be partly visible: first row 5 with 10 rows
    // per page gives 5 to 15, cut off at the last row.
    const int last = std::min(GetRowCount() - 1, first + GetPageRows());
    const CRect list = GetListRect();
    for (int row = std::max(0, first); row <= last; ++row) {
        CBCGPGridRow* gridRow = GetRow(row);
        if (!gridRow)
            continue;
        const CRect rect = gridRow->GetRect();
        // A row due to be visible that has no position, or lies wholly outside the list, shows
        // that the positions are stale. One such row is enough to lay out again.
        if (!gridRow->HasPosition() || rect.bottom <= list.top || rect.top >= list.bottom) {
            ReposItems();
            break;
        }
    }
}

void CFileListCtrl::OnPosSizeVertScrollBar(const CRect& rect)
{
    if (rect.Height() <= 0)
        return;
    CScrollBar* bar = GetScrollBarCtrl(SB_VERT);
    if (!bar || !bar->GetSafeHwnd())
        return;
    const CRect list = GetListRect();
    const int top = GetHeaderRect().IsRectEmpty() ? list.top : GetHeaderRect().bottom;
    bar->SetWindowPos(NULL, list.right, top, rect.Width(), list.bottom - top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFileListCtrl::OnColorThemeChanged()
{
    CBCGPGridCtrl::OnColorThemeChanged();
    if (!IsFilterBarEnabled())
        return;
    for (int i = 0; i < CBCGPGridCtrl::GetColumnCount(); ++i)
        if (CWnd* box = GetFilterBarCtrl(i))
            box->Invalidate();
}

LRESULT CFileListCtrl::OnChangeVisualManager(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CBCGPGridCtrl::OnChangeVisualManager(wParam, lParam);
    COLORREF back, text, groupBack, groupText, leftOffset, line;
    // SetCustomColors takes the whole set, so the current colours are read first. Only the two
    // backgrounds change to the visual manager's; the other four go back as they were.
    GetCustomColors(back, text, groupBack, groupText, leftOffset, line);
    const COLORREF vmBack = GetVisualManagerBackColor();
    SetCustomColors(vmBack, text, vmBack, groupText, leftOffset, line);
    return result;
}

void CFileListCtrl::DrawImage(CDC* pDC, int iImage, int x, int y)
{
    CCustomImageList* icons = GetSmallIconList();
    // The column worker may replace pictures in the small icon list, so that list is drawn under
    // its lock.
    if (icons && GetImageList() == icons) {
        CVNCritSecLock lock(icons->GetLock());
        CBCGPGridCtrl::DrawImage(pDC, iImage, x, y);
        return;
    }
    CBCGPGridCtrl::DrawImage(pDC, iImage, x, y);
}

// ---- values from the column worker ----

LRESULT CFileListCtrl::OnColumnValuesReady(WPARAM, LPARAM)
{
    if (!m_document)
        return 0;
    // Moved out under the worker's lock; without a worker nothing comes.
    std::vector<CColumnWorkThread::CCheckResult> records;
    m_document->TakeWorkerResults(&records);
    // Brings an item's records together, so its row is looked up once, and puts kind 1 ahead of
    // kind 2. Being stable, the sort keeps delivery order within a kind, so the latest value is
    // applied last.
    std::stable_sort(records.begin(), records.end(),
                     [](const CColumnWorkThread::CCheckResult& a, const CColumnWorkThread::CCheckResult& b) {
                         if (a.item.get() != b.item.get())
                             return a.item.get() < b.item.get();
                         return a.kind < b.kind;
                     });
    // The earlier setting is kept and put back at the end, so a caller that already holds updates
    // back is not overruled.
    const BOOL noUpdate = SetNoUpdateWindow(TRUE);
    const int nameColumn = m_columnMgr ? m_columnMgr->IndexOfId(COLUMN::CT_NAME) : -1;
    const INTERNAL_IFC::IContainerItem* previous = nullptr;
    CBCGPGridRow* gridRow = nullptr;
    int row = -1;
    // The item's first row, as a search by item from row 0 finds it, but through the result list's index:
    // a search per item walks up to a million rows.
    IFileListDocument* listDocument = GetFileListDocument();
    INTERNAL_RESULT_LIST::IResultList* rows = listDocument ? listDocument->GetResultList() : nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        const CColumnWorkThread::CCheckResult& record = records[i];
        if (record.item.get() != previous || i == 0) {
            previous = record.item.get();
            row = rows ? rows->IndexOfItem(record.item.get()) : -1;
            gridRow = row >= 0 ? GetRow(row) : nullptr;
        }
        // An item that is no longer in the list has no row, and its records are dropped.
        if (!gridRow)
            continue;
        int kind = record.kind;
        // Kind 1 gives way to kind 2: records 1 and 2 of one item apply only the second, while a 1
        // with no 2 after it is treated as a 2.
        if (kind == 1) {
            if (i + 1 < records.size() && records[i + 1].item.get() == record.item.get() && records[i + 1].kind == 2)
                continue;
            kind = 2;
        }
        if (kind == 2) {
            CBCGPGridItem* cell = nameColumn >= 0 ? gridRow->GetItem(nameColumn) : nullptr;
            if (record.value >= 0 && cell && cell->GetImage() != record.value)
                cell->SetImage(record.value, TRUE);
            else if (record.value >= 0 && cell) {
                // The worker may have replaced the picture behind the same image.
                DropImageCache(record.value);
                cell->Redraw();
            }
        } else if (kind == 3 && m_columnMgr) {
            // For kind 3 the value is a column type, not an image; the text itself is fetched
            // through GetCellText.
            const int column = m_columnMgr->IndexOfId((COLUMN::ColumnType)record.value);
            CBCGPGridItem* cell = column >= 0 ? gridRow->GetItem(column) : nullptr;
            if (cell)
                cell->SetValue(_variant_t(GetCellText(record.item, column)), TRUE);
        }
    }
    SetNoUpdateWindow(noUpdate);
    return 0;
}

// ---- location alignment ----

int CFileListCtrl::ReadLocationAlignment()
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    GetConfig(&config);
    return config ? config->GetInt(L"Options", L"RightAlignLocation", 0) : 0;
}

LRESULT CFileListCtrl::OnColumnsChanged(WPARAM, LPARAM)
{
    AdjustLayout();
    UpdateRowCount(true);
    m_nLocationAlign = ReadLocationAlignment();
    return 0;
}

LRESULT CFileListCtrl::OnSettingsChanged(WPARAM wParam, LPARAM lParam)
{
    if (ReadLocationAlignment() == m_nLocationAlign) {
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return 0;
    }
    return OnColumnsChanged(wParam, lParam);
}

LRESULT CFileListCtrl::OnToggleLocationAlign(WPARAM wParam, LPARAM lParam)
{
    IFileListContainer* container = GetFileListContainer();
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = container ? container->GetConfig() : nullptr;
    if (config)
        config->SetInt(L"Options", L"RightAlignLocation", m_document->IsLocationRightAligned() ? 0 : 2);
    return OnColumnsChanged(wParam, lParam);
}
