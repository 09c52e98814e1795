#pragma once
// The toolkit's editor control over the Scintilla control (Scintilla.dll, loaded on first creation): undo,
// redo, selection, clipboard and scrolling are Scintilla's. Lines end with a single line feed; positions in
// the members below count UTF-16 characters, as an edit control's do.
#include <afxwin.h>
#include <string>

class CBCGPEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CBCGPEditCtrl)
public:
    // Selection kinds of MakeSelection.
    enum { ECTRL_SEL_ALL = 12 };

    CBCGPEditCtrl();
    ~CBCGPEditCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Selects from nStart to nEnd (-1: the end of the text); with bNoScroll the caret is not scrolled into view.
    void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE);
    void GetSel(int& nStart, int& nEnd) const;
    BOOL MakeSelection(int nSelKind);
    BOOL OnUndo(BOOL bSetCaretToMark = FALSE, BOOL bRedraw = TRUE);
    BOOL OnRedo(BOOL bSetCaretToMark = FALSE, BOOL bRedraw = TRUE);
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    BOOL Copy();
    BOOL Cut();
    // Pastes the clipboard's text at nPos (-1: at the caret, replacing the selection).
    BOOL Paste(int nPos = -1);

    // Line numbers in a margin of nMarginWidth pixels, their text nMarginOffset pixels from its edge.
    void SetLineNumbersMargin(BOOL bShow = TRUE, int nMarginWidth = 36, int nMarginOffset = 6);
    BOOL IsLineNumbersMarginVisible() const { return m_bShowLineNumbers; }
    // The blank margin left of the text (at construction 22 pixels).
    void SetLeftMarginWidth(int nWidth);
    int GetLeftMarginWidth() const { return m_nLeftMarginWidth; }
    int GetLineCount() const;

    // Scintilla's own message interface.
    LRESULT SendEditor(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ApplyFont(HFONT hFont);
    int ToPosition(int nChar) const;
    int ToChar(int nPosition) const;
    std::wstring DocumentText() const;

    int m_nLeftMarginWidth;
    BOOL m_bShowLineNumbers;
    HFONT m_hFont;
};
