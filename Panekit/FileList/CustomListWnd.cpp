/*
 * Hosts the grid of a result list with a filter toggle lying over the right end of its header, and
 * carries column, sort, zoom and filter bar state between the grid, the column manager and the
 * configuration. Create must come before AttachListCtrl, which places the button above the grid.
 * The filler column goes in first and stays last, so an index in the manager's active list is also
 * the grid's column index; ApplyColumns and StoreColumnOrder rely on that. Zoom and filter bar
 * state are written to the host's configuration, column settings to the one the grid supplies.
 */
#include "CustomListWnd.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include <BCGPGridCtrl.h>
#include "AppImageList.h"
#include "AppMessages.h"
#include "ColumnListOptionsDlg.h"
#include "FileListDocument.h"
#include "FontMgr.h"
#include "LibraryGlobals.h"
#include "Panekit.h"
#include "SemiButton.h"
#include "Seekwell.h"
#include "Settler.h"

namespace {
const int kFilterButtonTooltip = 533;
const int kFilterButtonImage = 10;
const wchar_t kOptionsSection[] = L"Options";
const wchar_t kFilterBarKey[] = L"ShowFileListFilter";
const wchar_t kWindowSection[] = L"Window Settings";
const wchar_t kZoomKey[] = L"FileListFontZoom";

bool FaceHasGreek(const LOGFONTW& logFont)
{
    CFont font;
    if (!font.CreateFontIndirect(&logFont))
        return false;
    HDC screen = ::GetDC(nullptr);
    // The former font must be selected back before the local CFont is destroyed, since GDI does
    // not delete a font that is still selected.
    HGDIOBJ old = ::SelectObject(screen, font.GetSafeHandle());
    const wchar_t letters[] = L"\x0395\x03BB\x03C9";
    WORD glyphs[3] = {};
    const DWORD done = ::GetGlyphIndicesW(screen, letters, 3, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // A letter missing from the face comes back as 0xFFFF, and a failed call returns a count other
    // than 3.
    return done == 3 && glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF && glyphs[2] != 0xFFFF;
}

// File names come in every script. A face without Greek (Wine's Tahoma) draws boxes where the viewer's face
// draws letters; such a face gives way to a shell face that has them and is font-linked for the far-east
// scripts.
LOGFONTW ListFontOf(const LOGFONTW& libraryFont)
{
    if (FaceHasGreek(libraryFont))
        return libraryFont;
    for (const wchar_t* face : {L"Segoe UI", L"Microsoft Sans Serif", L"Arial"}) {
        // Only the face name changes; height, weight and the rest stay those of the library font.
        LOGFONTW candidate = libraryFont;
        wcscpy_s(candidate.lfFaceName, face);
        if (FaceHasGreek(candidate))
            return candidate;
    }
    return libraryFont;
}
} // namespace

IMPLEMENT_DYNAMIC(CCustomListWnd, CBCGPWnd)

CCustomListWnd::CCustomListWnd()
    : m_grid(nullptr),
      m_listCtrl(nullptr),
      m_listMgr(nullptr),
      m_container(nullptr),
      m_filterButton(nullptr),
      m_filterButtonSize{0, 0},
      m_filterBarShown(false),
      m_applyingColumns(false)
{
}

CCustomListWnd::~CCustomListWnd()
{
    m_fillerColumn.reset();
    m_fontMgr.reset();
    // The button is held by a plain pointer and owned here.
    delete m_filterButton;
    m_columnMgr.reset();
}

// The object ends with its window, so it must be made with new and nobody may delete it once the
// window exists.
void CCustomListWnd::PostNcDestroy()
{
    CBCGPWnd::PostNcDestroy();
    delete this;
}

BOOL CCustomListWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CBCGPWnd::PreCreateWindow(cs))
        return FALSE;
    // Drawn in one pass with its children, so the filter button never flickers over the header.
    cs.dwExStyle |= WS_EX_COMPOSITED;
    return TRUE;
}

bool CCustomListWnd::Create(CWnd* parent, const boost::shared_ptr<INTERNAL_IFC::ICustomListColumnMgr>& columnMgr,
                            IFileListContainer* container)
{
    m_columnMgr = columnMgr;
    m_container = container;
    CRect rect;
    if (parent)
        parent->GetClientRect(&rect);
    const CString className = globalData.RegisterWindowClass(L"FileListWnd");
    // If the window cannot be made, PostNcDestroy has already deleted this object: no member may
    // be touched after the failure, and the caller must drop its pointer.
    if (!CBCGPWnd::Create(className, L"FileListWnd", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                          parent, kWindowId))
        return false;
    return CreateFilterButton();
}

bool CCustomListWnd::CreateFilterButton()
{
    if (m_filterButton) {
        m_filterButton->DestroyWindow();
        delete m_filterButton;
        m_filterButton = nullptr;
    }
    m_filterButton = new CSemiButton;
    // No focus rectangle on the small toggle: its pressed look shows its state.
    m_filterButton->m_bDrawFocus = FALSE;
    // On failure the button object stays without a window, which is why its users test GetSafeHwnd
    // as well as the pointer.
    if (!m_filterButton->Create(
            L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_FLAT | BS_BITMAP | BS_AUTOCHECKBOX,
            CRect(0, 0, 20, 20), this, kFilterButtonId))
        return false;
    m_filterButton->m_bDrawFocus = FALSE;
    m_filterButton->m_bTransparent = FALSE;
    m_filterButton->SetTooltip(PANEKIT::GetLanguageText(kFilterButtonTooltip));
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> images;
    if (SUCCEEDED(PANEKIT::GetAppImageList(&images)) && images)
        images->SetButtonImage(m_filterButton, kFilterButtonImage);
    m_filterButton->SizeToContent(FALSE);
    // The width measured here is what RecalcLayout gives the button and what FitColumnsToWidth
    // keeps free for it.
    SIZE ideal = {0, 0};
    m_filterButton->SendMessage(BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
    m_filterButtonSize = ideal;
    return true;
}

// Null when the attached window is not a toolkit grid; callers then skip the work or fall back to
// plain window calls.
CBCGPGridCtrl* CCustomListWnd::ToolkitGrid() const
{
    return dynamic_cast<CBCGPGridCtrl*>(m_grid);
}

bool CCustomListWnd::AttachListCtrl(CWnd* grid)
{
    m_grid = grid;
    m_listMgr = dynamic_cast<INTERNAL_IFC::ICustomListMgr*>(grid);
    m_listCtrl = dynamic_cast<INTERNAL_IFC::ICustomListCtrl*>(grid);
    if (!m_listMgr || !m_listCtrl)
        return false;

    // ListConfig reads through m_listMgr, so the casts above have to come first. With the filler
    // in place, ApplyColumns can insert every real column in front of it.
    m_fillerColumn = SEEKWELL::CreateCustomListColumn(ListConfig(), COLUMN::CT_FILLER, true);
    if (m_fillerColumn)
        m_listCtrl->InsertColumn(m_fillerColumn.get(), -1);
    // The button stays above the grid's header. Without composited painting (Wine draws children one by
    // one) the grid would paint its header over the button, so it also leaves out its siblings above it.
    if (m_filterButton && m_filterButton->GetSafeHwnd()) {
        grid->ModifyStyle(0, WS_CLIPSIBLINGS);
        grid->SetWindowPos(m_filterButton, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }

    // Columns come before the sort mark, which is set by column index.
    ApplyColumns();
    SyncSortIndicator();
    LoadZoomAndFont();
    m_filterBarShown = m_listMgr->IsFilterBarVisible();
    m_listCtrl->ShowFilterBar(m_filterBarShown, false);
    return true;
}

boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> CCustomListWnd::HostConfig() const
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (m_container)
        config = m_container->GetConfig();
    // Without the host's store reads give their defaults and writes are lost.
    if (!config)
        (void)SETTLER::CreateBlankConfigDataMgr(config);
    return config;
}

// May return null, unlike HostConfig, which puts a blank store in place of a missing one.
boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> CCustomListWnd::ListConfig() const
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (m_listMgr)
        m_listMgr->GetConfig(&config);
    return config;
}

void CCustomListWnd::RecalcLayout()
{
    if (!GetSafeHwnd() || !m_grid || !m_grid->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // The grid takes the whole client area; the button overlaps its header instead of taking room
    // from it.
    m_grid->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    FitColumnsToWidth(client.Width());
    if (!m_filterButton || !m_filterButton->GetSafeHwnd())
        return;
    const int checked = m_filterBarShown ? BST_CHECKED : BST_UNCHECKED;
    if (m_filterButton->SendMessage(BM_GETCHECK) != checked)
        m_filterButton->SendMessage(BM_SETCHECK, checked);
    CBCGPGridCtrl* toolkitGrid = ToolkitGrid();
    // The button is as tall as the header, so it has to be placed again whenever zoom or font
    // changes the header height.
    const int height = toolkitGrid ? toolkitGrid->GetHeaderHeight() : m_filterButtonSize.cy;
    m_filterButton->SetWindowPos(nullptr, client.Width() - m_filterButtonSize.cx, 0, m_filterButtonSize.cx, height,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Until the user sizes a column, the shown columns share the list's width, left of the filter button:
// the wide text columns give way first, then the others down to their headings.
void CCustomListWnd::FitColumnsToWidth(int width)
{
    CBCGPGridCtrl* grid = ToolkitGrid();
    if (!grid || !m_columnMgr || !m_listCtrl || width <= 0)
        return;
    // The filler is the last grid column. It and the hidden columns keep width 0 in the vectors
    // below, which marks them as not to be touched.
    const int filler = m_fillerColumn ? m_listCtrl->GetColumnCount() - 1 : -1;
    const int count = grid->GetColumnCount();
    std::vector<int> current(static_cast<size_t>(count > 0 ? count : 0), 0);
    bool allDefault = true;
    for (int i = 0; i < count; ++i) {
        INTERNAL_IFC::ICustomListColumn* column = i == filler ? nullptr : m_columnMgr->GetAt(i);
        if (!column || !column->IsVisible())
            continue;
        current[size_t(i)] = grid->GetColumnWidth(i);
        allDefault = allDefault && column->GetWidth() == column->GetDefaultWidth();
    }
    // Fitting goes on while every stored width is the default, or while the grid still shows
    // exactly the widths set by the last fit. Anything else means that a column was sized by other
    // means, and its width is respected.
    if (!allDefault && current != m_fittedWidths)
        return;
    const double scale = grid->GetScale();
    std::vector<int> widths(current.size(), 0), floors(current.size(), 0);
    std::vector<bool> wide(current.size(), false);
    int total = 0;
    CClientDC dc(grid);
    CFont* font = grid->GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    for (int i = 0; i < count; ++i) {
        INTERNAL_IFC::ICustomListColumn* column = i == filler ? nullptr : m_columnMgr->GetAt(i);
        if (!column || !column->IsVisible())
            continue;
        const COLUMN::ColumnType type = column->GetType();
        // Each fit starts again from the default widths, so columns regain their width when the
        // list grows, but are not stretched past it. A default of 200 at scale 1.5 starts at 300.
        widths[size_t(i)] = int(column->GetDefaultWidth() * scale);
        wide[size_t(i)] = type == COLUMN::CT_NAME || type == COLUMN::CT_LOCATION || type == COLUMN::CT_TYPE;
        // Room for the heading and the sort arrow.
        int floor = dc.GetTextExtent(column->GetName()).cx + grid->ScaleDpi(24);
        if (type == COLUMN::CT_NAME || type == COLUMN::CT_LOCATION)
            floor = std::max(floor, grid->ScaleDpi(100));
        // Capped at the starting width, so that a column's slack, its width less its floor, is
        // never negative.
        floors[size_t(i)] = std::min(floor, widths[size_t(i)]);
        total += widths[size_t(i)];
    }
    if (oldFont)
        dc.SelectObject(oldFont);
    // Room for a vertical scroll bar is kept even while none shows, so its appearance does not
    // push columns out of view. A width of 800 with a 22 pixel button and a 17 pixel bar leaves
    // 761.
    const int room = width - m_filterButtonSize.cx - ::GetSystemMetrics(SM_CXVSCROLL);
    // The second pass runs only if the wide columns at their floors still leave an excess. If both
    // passes run out of slack, the columns stay wider than the room.
    for (bool wideOnes : {true, false}) {
        int excess = total - room, slack = 0;
        if (excess <= 0)
            break;
        for (size_t i = 0; i < widths.size(); ++i)
            if (wide[i] == wideOnes)
                slack += widths[i] - floors[i];
        if (slack <= 0)
            continue;
        const int taken = std::min(excess, slack);
        int left = taken;
        for (size_t i = 0; i < widths.size() && left > 0; ++i) {
            if (wide[i] != wideOnes)
                continue;
            // Each column gives in proportion to its slack, rounded up so that one round is
            // enough; left stops the rounding from taking too much. With 100 to take and slacks of
            // 200 and 100, the shares are 67 and 34, and the second is cut to 33. The 64-bit
            // product avoids overflow.
            const int share = int((static_cast<long long>(taken) * (widths[i] - floors[i]) + slack - 1) / slack);
            const int cut = std::min({share, widths[i] - floors[i], left});
            widths[i] -= cut;
            left -= cut;
        }
        total -= taken - left;
    }
    if (widths == current)
        return;
    for (int i = 0; i < count; ++i)
        if (widths[size_t(i)] > 0 && widths[size_t(i)] != current[size_t(i)])
            grid->SetHeaderItemWidth(i, widths[size_t(i)]);
    // The widths are read back because the grid may have adjusted them; the comparison with
    // m_fittedWidths in the next fit needs the values it really shows.
    for (int i = 0; i < count; ++i)
        if (widths[size_t(i)] > 0)
            widths[size_t(i)] = grid->GetColumnWidth(i);
    m_fittedWidths = widths;
}

void CCustomListWnd::ApplyColumns()
{
    if (!m_columnMgr || !m_listCtrl)
        return;
    // While this is set StoreColumnOrder does nothing, so an order that is only half built is not
    // saved as the user's.
    m_applyingColumns = true;
    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector added, removed;
    m_columnMgr->Refresh(&added, &removed);
    // New columns go just before the filler, matching the end of the active list. With three
    // columns and the filler the count is 4: the new one gets index 3 and the filler moves to 4.
    for (const auto& column : added)
        m_listCtrl->InsertColumn(column.get(), m_fillerColumn ? m_listCtrl->GetColumnCount() - 1 : -1);
    for (const auto& column : removed)
        m_listCtrl->DeleteColumn(column.get());
    // The order array holds a column index for each place from left to right. Active positions 2,
    // 0, 1 and a filler at index 3 give 1, 2, 0, 3.
    std::vector<int> order;
    m_columnMgr->GetColumnIdsInPositionOrder(order);
    if (m_fillerColumn)
        order.push_back(m_listCtrl->GetColumnCount() - 1);
    CBCGPGridCtrl* toolkitGrid = ToolkitGrid();
    if (!order.empty() && toolkitGrid)
        toolkitGrid->SetColumnOrderArray(static_cast<int>(order.size()), order.data());
    m_applyingColumns = false;
}

void CCustomListWnd::StoreColumnOrder()
{
    CBCGPGridCtrl* toolkitGrid = ToolkitGrid();
    if (m_applyingColumns || !toolkitGrid || !m_listCtrl || !m_columnMgr)
        return;
    const int count = toolkitGrid->GetColumnCount();
    std::vector<int> order(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        toolkitGrid->GetColumnOrderArray(order.data(), count);
    const int filler = m_fillerColumn ? m_listCtrl->GetColumnCount() - 1 : -1;
    // The reverse of ApplyColumns: the place in the order array becomes the column's position. A
    // column dragged behind the filler leaves a gap in the numbers, which does no harm because
    // only their order counts when they are applied.
    for (int position = 0; position < count; ++position) {
        const int index = order[static_cast<size_t>(position)];
        if (index == filler)
            continue;
        if (INTERNAL_IFC::ICustomListColumn* column = m_columnMgr->GetAt(index))
            column->SetPosition(position);
    }
    SaveColumns();
}

void CCustomListWnd::SaveColumns()
{
    if (m_columnMgr)
        m_columnMgr->BroadcastValue(ListConfig());
}

void CCustomListWnd::SyncSortIndicator()
{
    if (!m_listMgr || !m_listCtrl)
        return;
    boost::shared_ptr<INTERNAL_IFC::ISortOrder> order;
    m_listMgr->GetSortOrder(&order);
    // A sort column that is not among the active ones gives -1, and the header then shows no mark.
    const int index = order && m_columnMgr ? m_columnMgr->IndexOfId(order->GetColumnType()) : -1;
    CBCGPGridCtrl* toolkitGrid = ToolkitGrid();
    if (index >= 0 && toolkitGrid)
        toolkitGrid->SetSortColumn(index, order->IsAscending(), FALSE);
    else
        m_listCtrl->ClearSortColumns();
}

// Takes the state over without writing it to the host's configuration, unlike SetFilterBarVisible.
// The caller must have checked m_listMgr and m_listCtrl.
void CCustomListWnd::TakeDocumentFilterBarState()
{
    m_filterBarShown = m_listMgr->IsFilterBarVisible();
    m_listCtrl->ShowFilterBar(m_filterBarShown, false);
}

LRESULT CCustomListWnd::ForwardReset(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_grid || !m_listMgr || !m_listCtrl)
        return 1;
    // Columns, sort mark and filter bar are brought up to date before the grid sees the message,
    // so it handles the reset with its new columns. The layout follows last, when the grid is
    // done.
    ApplyColumns();
    SyncSortIndicator();
    TakeDocumentFilterBarState();
    m_grid->SendMessage(message, wParam, lParam);
    RecalcLayout();
    return 1;
}

void CCustomListWnd::SetFilterBarVisible(bool show)
{
    m_filterBarShown = show;
    if (m_listCtrl)
        m_listCtrl->ShowFilterBar(show, true);
    HostConfig()->SetBool(kOptionsSection, kFilterBarKey, show);
}

void CCustomListWnd::ShowFilterBar(bool show)
{
    SetFilterBarVisible(show);
    RecalcLayout();
    // Focus ends on the grid, although SetFilterBarVisible asked for it to go to the filter bar.
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->SetFocus();
}

bool CCustomListWnd::GetScrollPosition(POINT* position)
{
    CBCGPGridCtrl* toolkitGrid = ToolkitGrid();
    if (!m_grid || !position)
        return false;
    if (toolkitGrid) {
        position->x = toolkitGrid->GetScrollPos(SB_HORZ);
        position->y = toolkitGrid->GetScrollPos(SB_VERT);
    } else {
        position->x = m_grid->GetScrollPos(SB_HORZ);
        position->y = m_grid->GetScrollPos(SB_VERT);
    }
    return true;
}

void CCustomListWnd::SetScrollPosition(const POINT& position)
{
    POINT current = {0, 0};
    if (!m_listCtrl || !GetScrollPosition(&current))
        return;
    // The grid scrolls by distances, so the target is turned into a difference: from 100 to 260
    // vertically is a step of 160.
    m_listCtrl->ScrollBy(CPoint(position.x - current.x, position.y - current.y));
}

bool CCustomListWnd::ShowColumnOptions()
{
    const bool accepted = PANEKIT::OpenColumnListOptionsDialog(m_columnMgr.get(), this);
    if (!accepted)
        return false;
    ApplyColumns();
    Invalidate(TRUE);
    // Posted, not sent: the grid handles it after this method has returned.
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->PostMessage(WM_APP_COLUMNS_CHANGED, 0, 0);
    return true;
}

int CCustomListWnd::ZoomStepOf(double scale)
{
    // A step is a tenth of the normal size: scale 1.2 is step 2 and 0.8 is step -2. Rounding is
    // needed because 1.2 - 1.0 falls just short of 0.2 and would be cut down to step 1.
    return static_cast<int>(std::lround((scale - 1.0) * 10.0));
}

double CCustomListWnd::ScaleOfZoomStep(int step)
{
    return step / 10.0 + 1.0;
}

int CCustomListWnd::CurrentZoomStep() const
{
    CBCGPGridCtrl* toolkitGrid = ToolkitGrid();
    return toolkitGrid ? ZoomStepOf(toolkitGrid->GetScale()) : 0;
}

void CCustomListWnd::SetZoomStep(int step)
{
    CBCGPGridCtrl* toolkitGrid = ToolkitGrid();
    // Steps are compared instead of scales, so tiny floating-point differences cause no rescaling.
    if (toolkitGrid && ZoomStepOf(toolkitGrid->GetScale()) != step)
        toolkitGrid->SetScale(ScaleOfZoomStep(step), FALSE, CPoint(0, 0));
}

void CCustomListWnd::StoreZoomStep()
{
    HostConfig()->SetInt(kWindowSection, kZoomKey, CurrentZoomStep());
}

void CCustomListWnd::LoadZoomAndFont()
{
    if (!m_grid)
        return;
    // With nothing stored the step is 1, a scale of 1.1.
    SetZoomStep(HostConfig()->GetInt(kWindowSection, kZoomKey, 1));
    // Made on first use; kept, so a later font set of the library does not pull it away under the grid.
    if (!m_fontMgr)
        m_fontMgr = PANEKIT::GetFontMgr();
    if (m_fontMgr && m_grid->GetSafeHwnd()) {
        if (CFont* font = m_fontMgr->GetFont(0)) {
            LOGFONTW libraryFont = {};
            if (font->GetLogFont(&libraryFont)) {
                const LOGFONTW listFont = ListFontOf(libraryFont);
                // The grid keeps drawing with the old handle until the new one is set.
                CFont old;
                old.Attach(m_listFont.Detach());
                // If the font cannot be made, the grid gets the library's own font.
                if (m_listFont.CreateFontIndirect(&listFont))
                    font = &m_listFont;
                m_grid->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
            } else {
                m_grid->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
            }
        }
    }
    // Comes last, because header height and heading widths depend on the zoom and font just set.
    RecalcLayout();
}
