#pragma once
// The library's owner-drawn combo box: owned item entries, tab-indented and grey (unselectable) items, a closed
// box that may show the selected entry's own text, and Enter/Esc closing the open list with a notification.
#include <afxwin.h>
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>
#include <vector>

class CCustomComboBox : public CBCGPComboBox {
    DECLARE_DYNAMIC(CCustomComboBox)
public:
    // The object an item may carry; the combo owns it until the item or the combo goes.
    class CCustomDataEntry {
    public:
        virtual ~CCustomDataEntry() {}
        // What the closed combo shows for this entry.
        virtual CString GetText() = 0;
    };

    // An entry that only holds the text the closed combo shows.
    class CSelectedDisplay : public CCustomDataEntry {
    public:
        explicit CSelectedDisplay(const CString& text) : m_text(text) {}
        CString GetText() override { return m_text; }

    private:
        CString m_text;
    };

    CCustomComboBox();
    ~CCustomComboBox() override;

    // Adds text with entry (may be null; the combo takes it) as the item's data; the new index.
    int AddEntry(const CString& text, CCustomDataEntry* entry);
    // Adds text: each tab is one indent step, and with grey items allowed each "!" marks the item grey.
    int AddFormattedString(const CString& text);
    // The item's entry, or null.
    CCustomDataEntry* GetEntryAt(int index);

    // Number of entries the combo keeps alive, and whether an item is grey.
    size_t GetEntryCount() const { return m_entries.size(); }
    bool IsGreyItem(int index) const;

    bool m_bDrawEditFromEntry;
    bool m_bAllowGreyItems;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    COLORREF OnFillLbItem(CDC* pDC, int nIndex, CRect rect, BOOL bIsHighlihted, BOOL bIsSelected) override;
    int OnAutoComplete(const CString& strText) override;
    int CalcRowHeight() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg BOOL OnDropDown();
    afx_msg BOOL OnSelChange();
    afx_msg BOOL OnEditChange();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ForgetAllItems();
    void ForgetItem(int index);

    std::vector<boost::shared_ptr<CCustomDataEntry>> m_entries;
    int m_lastSelection;
    std::vector<int> m_greyItems;
};
