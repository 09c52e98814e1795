/*
 * Lists the search terms with check boxes and paints each label in its term's highlight colour.
 * Fill takes shared references to the terms and stores a raw pointer in each row, through which
 * painting and the dialog's write-back find the term again. Drawing runs through the custom draw
 * stages: the prepaint of a cell sets colours and font, and its postpaint paints the swatch over
 * the label and puts the font back.
 */
#include "KeyworkColorList.h"

BEGIN_MESSAGE_MAP(CKeyworkColorList, CBCGPListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
const int COLUMN_WIDTH = 80;
} // namespace

CKeyworkColorList::CKeyworkColorList() = default;

CKeyworkColorList::~CKeyworkColorList() = default;

void CKeyworkColorList::Fill(ISearchTermMgr* termMgr)
{
    // The check box style comes before the rows, since SetCheck works on the state images it
    // brings.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_DOUBLEBUFFER);
    InsertColumn(0, L"Keyword", LVCFMT_LEFT, COLUMN_WIDTH);
    m_terms.clear();
    // Without a manager the list is empty, but keeps its column.
    if (termMgr)
        termMgr->GetTerms(&m_terms);
    for (const auto& term : m_terms) {
        if (!term)
            continue;
        const int row = InsertItem(GetItemCount(), term->GetText());
        if (row < 0)
            continue;
        // Rows and m_terms can differ in numbering: with a null second entry of three, the third
        // term is row 1 but index 2. The row therefore carries the pointer itself, valid as long
        // as m_terms holds the term.
        SetItemData(row, reinterpret_cast<DWORD_PTR>(term.get()));
        // A term without highlight settings shows as not highlighted.
        const boost::shared_ptr<ISearchTermHighlight> highlight = term->GetHighlight();
        SetCheck(row, highlight && highlight->IsEnabled());
    }
    CRect client;
    GetClientRect(&client);
    // Comes after the rows, because FitColumn measures row 0.
    FitColumn(client.Width());
}

ISearchTerm* CKeyworkColorList::TermAt(int row)
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<ISearchTerm*>(GetItemData(row));
}

void CKeyworkColorList::FitColumn(int width)
{
    // Without rows there is no icon rectangle to measure, and the column keeps its width.
    // Otherwise a width of 200 and an icon area of 16 give a column of 184.
    if (GetItemCount() < 1)
        return;
    CRect icon;
    GetItemRect(0, &icon, LVIR_ICON);
    SetColumnWidth(0, width - icon.Width());
}

COLORREF CKeyworkColorList::OnGetCellBkColor(int row, int)
{
    ISearchTerm* term = row < 0 ? nullptr : TermAt(row);
    const boost::shared_ptr<ISearchTermHighlight> highlight = term ? term->GetHighlight() : nullptr;
    if (!highlight)
        return ::GetSysColor(COLOR_WINDOW);
    return highlight->GetColor();
}

void CKeyworkColorList::OnSize(UINT type, int cx, int cy)
{
    CBCGPListCtrl::OnSize(type, cx, cy);
    FitColumn(cx);
}

void CKeyworkColorList::DrawSwatch(NMLVCUSTOMDRAW* draw)
{
    const int row = int(draw->nmcd.dwItemSpec);
    CRect label;
    if (!GetSubItemRect(row, draw->iSubItem, LVIR_LABEL, label))
        return;
    CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
    dc->FillSolidRect(&label, ::GetSysColor(COLOR_WINDOW));
    CRect swatch = label;
    // The window colour stays visible as a one-pixel frame, so neighbouring swatches do not touch.
    // A label 100 by 18 gives a swatch of 98 by 16, and the text area is two pixels narrower on
    // either side.
    swatch.DeflateRect(1, 1);
    CBrush brush;
    brush.CreateSolidBrush(OnGetCellBkColor(row, draw->iSubItem));
    dc->FillRect(&swatch, &brush);
    swatch.DeflateRect(2, 0);
    const CString text = GetItemText(row, 0);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc->DrawText(text, &swatch, 0);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

void CKeyworkColorList::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
    // Each stage has to ask for the next: the control reports items, and then cells, because the
    // result requests them.
    case CDDS_PREPAINT:
        *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        break;
    case CDDS_ITEMPREPAINT:
        *result = CDRF_NOTIFYSUBITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = int(draw->nmcd.dwItemSpec), column = draw->iSubItem;
        draw->clrTextBk = OnGetCellBkColor(row, column);
        const COLORREF text = OnGetCellTextColor(row, column);
        // A value of -1 means the cell has no text colour of its own, so the control's choice
        // stays.
        if (text != COLORREF(-1))
            draw->clrText = text;
        *result = CDRF_NOTIFYPOSTPAINT;
        // The selected font must still be in the device context at postpaint, where DrawSwatch
        // writes the text; the one it replaced is kept for that stage.
        if (HFONT font = OnGetCellFont(row, column, DWORD(draw->nmcd.lItemlParam))) {
            m_previousFont = HFONT(::SelectObject(draw->nmcd.hdc, font));
            *result |= CDRF_NEWFONT;
        }
        break;
    }
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
        DrawSwatch(draw);
        // Restored after DrawSwatch, which needs the cell's font. Clearing the member keeps a
        // later cell without a font of its own from restoring a stale one.
        if (m_previousFont) {
            ::SelectObject(draw->nmcd.hdc, m_previousFont);
            m_previousFont = nullptr;
        }
        *result = CDRF_DODEFAULT;
        break;
    default:
        *result = CDRF_DODEFAULT;
        break;
    }
}
