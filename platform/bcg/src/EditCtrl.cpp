// CBCGPEditCtrl over the Scintilla control.
#include "BCGPInternal.h"
#include "BCGPEditCtrl.h"
#include <Scintilla.h>
#include <algorithm>
#include <string>

// Wraps a Scintilla window so that it can be used much like a Windows edit control. Create loads
// the library, makes the window and sets it to UTF-8; WindowProc then answers the standard text,
// font and selection messages. Scintilla counts positions in bytes of UTF-8 while callers count
// UTF-16 units, so ToPosition and ToChar translate at the border, and commands go through
// SendEditor.
IMPLEMENT_DYNAMIC(CBCGPEditCtrl, CWnd)

namespace {
const int kMarginLineNumbers = 0;
const int kMarginLeft = 1;

bool LoadScintilla() {
    // Loading the library registers the "Scintilla" window class, so this must come before
    // CreateEx. The static runs once: the module stays loaded, and a failed load is not tried
    // again.
    static HMODULE module = ::LoadLibraryW(L"Scintilla.dll");
    return module != NULL;
}

std::string ToUtf8(const wchar_t* text) {
    // With a length of -1 the count includes the terminator, so "é" gives 3. The string therefore
    // carries a zero at its end and is meant to be used through c_str().
    int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n : 1, '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, NULL, NULL);
    return out;
}
}  // namespace

CBCGPEditCtrl::CBCGPEditCtrl() : m_nLeftMarginWidth(22), m_bShowLineNumbers(FALSE), m_hFont(NULL) {}

CBCGPEditCtrl::~CBCGPEditCtrl() {}

BOOL CBCGPEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!LoadScintilla()) return FALSE;
    if (!CreateEx(0, L"Scintilla", L"", dwStyle, rect, pParentWnd, nID)) return FALSE;
    SendEditor(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendEditor(SCI_SETEOLMODE, SC_EOL_LF);
    SendEditor(SCI_SETPASTECONVERTENDINGS, TRUE);
    SendEditor(SCI_SETMARGINTYPEN, kMarginLineNumbers, SC_MARGIN_NUMBER);
    // The line number margin exists from the start with width 0; SetLineNumbersMargin shows it by
    // widening it.
    SendEditor(SCI_SETMARGINWIDTHN, kMarginLineNumbers, 0);
    SendEditor(SCI_SETMARGINTYPEN, kMarginLeft, SC_MARGIN_SYMBOL);
    SendEditor(SCI_SETMARGINMASKN, kMarginLeft, 0);
    SendEditor(SCI_SETMARGINWIDTHN, kMarginLeft, m_nLeftMarginWidth);
    ApplyFont((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    return TRUE;
}

LRESULT CBCGPEditCtrl::SendEditor(UINT message, WPARAM wParam, LPARAM lParam) const {
    // Without a window the answer is 0, so CanUndo and CanRedo, for example, report FALSE.
    return m_hWnd ? ::SendMessageW(m_hWnd, message, wParam, lParam) : 0;
}

// Scintilla takes no WM_SETFONT: the font becomes its default style.
void CBCGPEditCtrl::ApplyFont(HFONT hFont) {
    if (!hFont) hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    // The handle is kept for WM_GETFONT and not owned: the caller has to keep the font alive.
    m_hFont = hFont;
    LOGFONTW lf = {};
    if (!::GetObjectW(hFont, sizeof(lf), &lf)) return;
    HDC hdc = ::GetDC(m_hWnd);
    int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(m_hWnd, hdc);
    int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // Turns pixels into hundredths of a point, 7200 to the inch: a height of -12 at 96 DPI gives
    // 12 * 7200 / 96 = 900, or 9 points. A height of 0 falls back to 8 points.
    int hundredths = height > 0 && dpi > 0 ? MulDiv(height, 7200, dpi) : 800;
    std::string face = ToUtf8(lf.lfFaceName);
    SendEditor(SCI_STYLESETFONT, STYLE_DEFAULT, (LPARAM)face.c_str());
    SendEditor(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, hundredths);
    SendEditor(SCI_STYLESETBOLD, STYLE_DEFAULT, lf.lfWeight >= FW_BOLD);
    SendEditor(SCI_STYLESETITALIC, STYLE_DEFAULT, lf.lfItalic);
    // Copies the default style to all others, so it has to follow the settings above.
    SendEditor(SCI_STYLECLEARALL);
}

LRESULT CBCGPEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        ApplyFont((HFONT)wParam);
        if (LOWORD(lParam)) Invalidate();
        return 0;
    case WM_GETFONT:
        return (LRESULT)m_hFont;
    case EM_SETSEL:
        SetSel((int)wParam, (int)lParam);
        return 0;
    case WM_SETTEXT: {
        // The window text is the document, in UTF-16 as for an edit control.
        std::string utf8 = ToUtf8(lParam ? (LPCWSTR)lParam : L"");
        SendEditor(SCI_SETTEXT, 0, (LPARAM)utf8.c_str());
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
        // The length is converted to UTF-16 units so that a buffer sized from it fits what
        // WM_GETTEXT copies.
        return ToChar((int)SendEditor(SCI_GETLENGTH));
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        std::wstring text = DocumentText();
        // The buffer size in wParam includes the terminator: with 5, a text of 10 units yields 4
        // and a zero. The test for 0 above keeps this subtraction from wrapping.
        size_t n = std::min(text.size(), (size_t)wParam - 1);
        memcpy((void*)lParam, text.data(), n * sizeof(wchar_t));
        ((wchar_t*)lParam)[n] = 0;
        return (LRESULT)n;
    }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

std::wstring CBCGPEditCtrl::DocumentText() const {
    int length = (int)SendEditor(SCI_GETLENGTH);
    // The additional byte takes Scintilla's terminator; the conversion below reads just the text
    // before it.
    std::string utf8((size_t)length + 1, '\0');
    SendEditor(SCI_GETTEXT, (WPARAM)length + 1, (LPARAM)&utf8[0]);
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, NULL, 0);
    std::wstring text(n > 0 ? n : 0, L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &text[0], n);
    return text;
}

// A negative index means the end of the document, so SetSel(0, -1) selects everything. In "é1"
// index 1 is byte position 2, as "é" takes two bytes.
int CBCGPEditCtrl::ToPosition(int nChar) const {
    if (nChar < 0) return (int)SendEditor(SCI_GETLENGTH);
    int pos = (int)SendEditor(SCI_POSITIONRELATIVECODEUNITS, 0, nChar);
    // Past the end Scintilla answers 0.
    return pos == 0 && nChar > 0 ? (int)SendEditor(SCI_GETLENGTH) : pos;
}

int CBCGPEditCtrl::ToChar(int nPosition) const { return (int)SendEditor(SCI_COUNTCODEUNITS, 0, nPosition); }

void CBCGPEditCtrl::SetSel(int nStart, int nEnd, BOOL bNoScroll) {
    int anchor = ToPosition(nStart);
    int caret = ToPosition(nEnd);
    // SCI_SETSEL scrolls the caret into view; setting the two ends separately does not.
    if (bNoScroll) {
        SendEditor(SCI_SETSELECTIONSTART, anchor);
        SendEditor(SCI_SETSELECTIONEND, caret);
    } else {
        SendEditor(SCI_SETSEL, anchor, caret);
    }
}

void CBCGPEditCtrl::GetSel(int& nStart, int& nEnd) const {
    // Scintilla reports the smaller position as the start, so the direction of the selection is
    // lost.
    nStart = ToChar((int)SendEditor(SCI_GETSELECTIONSTART));
    nEnd = ToChar((int)SendEditor(SCI_GETSELECTIONEND));
}

BOOL CBCGPEditCtrl::MakeSelection(int nSelKind) {
    if (nSelKind != ECTRL_SEL_ALL) return FALSE;
    SendEditor(SCI_SELECTALL);
    return TRUE;
}

BOOL CBCGPEditCtrl::OnUndo(BOOL, BOOL) {
    if (!CanUndo()) return FALSE;
    SendEditor(SCI_UNDO);
    return TRUE;
}

BOOL CBCGPEditCtrl::OnRedo(BOOL, BOOL) {
    if (!CanRedo()) return FALSE;
    SendEditor(SCI_REDO);
    return TRUE;
}

BOOL CBCGPEditCtrl::CanUndo() const { return SendEditor(SCI_CANUNDO) != 0; }
BOOL CBCGPEditCtrl::CanRedo() const { return SendEditor(SCI_CANREDO) != 0; }

BOOL CBCGPEditCtrl::Copy() {
    SendEditor(SCI_COPY);
    return TRUE;
}

BOOL CBCGPEditCtrl::Cut() {
    SendEditor(SCI_CUT);
    return TRUE;
}

BOOL CBCGPEditCtrl::Paste(int nPos) {
    // Going to a position drops the selection first; with a negative one the paste replaces the
    // current selection.
    if (nPos >= 0) SendEditor(SCI_GOTOPOS, ToPosition(nPos));
    SendEditor(SCI_PASTE);
    return TRUE;
}

void CBCGPEditCtrl::SetLineNumbersMargin(BOOL bShow, int nMarginWidth, int nMarginOffset) {
    m_bShowLineNumbers = bShow;
    SendEditor(SCI_SETMARGINWIDTHN, kMarginLineNumbers, bShow ? nMarginWidth : 0);
    SendEditor(SCI_SETMARGINLEFT, 0, bShow ? nMarginOffset : 0);
}

void CBCGPEditCtrl::SetLeftMarginWidth(int nWidth) {
    // The width is kept so that a value set before Create is applied there.
    m_nLeftMarginWidth = nWidth;
    SendEditor(SCI_SETMARGINWIDTHN, kMarginLeft, nWidth);
}

int CBCGPEditCtrl::GetLineCount() const { return (int)SendEditor(SCI_GETLINECOUNT); }
