#pragma once
// The combo in which the user gives the folders to search: the host's location history, an edit field that
// summarises a long list of locations, and a "..." button that browses for one folder or opens the
// multiple-folders dialog for several.
#include "CustomComboBox.h"
#include <boost/shared_ptr.hpp>
#include "EditListCombo.h"
#include "LoadComboReg.h"
#include "NumberFormatStruct.h"

class CLookInCombo : public CCustomComboBox, public IEditListComboHost {
    DECLARE_DYNAMIC(CLookInCombo)
public:
    CLookInCombo();
    ~CLookInCombo() override;

    // The edit field, set up as this combo's once its window exists.
    CBCGPEdit* GetEditCtrl() override;
    CEditListCombo* GetEditListCtrl();
    CString GetText() override;
    // Fills the list from the history; a repeated refresh without drop-down leaves a filled list alone.
    HRESULT RefreshList(bool dropDown);
    // The history text as the list shows it: its summary, ": ", and at most the first 2000 characters.
    CString FormatListItem(const CString& text);

    void SetHistorySource(const boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>& source) { m_source = source; }
    void SetListOptions(bool option1, bool option2)
    {
        m_listOption1 = option1;
        m_listOption2 = option2;
    }

    bool Browse(CString* result) override;
    CString GetSummaryText(const CString& fullText) override;
    int GetMaxDisplayLength() override;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg BOOL OnSelChange();
    afx_msg BOOL OnDropDownRefresh();
    afx_msg BOOL OnEditChangeMark();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CEditListCombo m_edit;
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> m_source;
    bool m_listOption1;
    bool m_listOption2;
    CNumberFormatStruct m_numberFormat;
    bool m_lastRefreshWasDropDown;
};

// The start text walked up to its nearest existing folder (the text itself when none exists), with a closing
// backslash.
CString NearestExistingFolder(const CString& start);
// Asks for one or more folders, starting at the nearest existing folder of start; several are joined with ";"
// (a folder holding ";" in double quotes). True when the user chose.
bool BrowseForFolders(CWnd* owner, const CString& start, CString* result);
// The shell's folder browser on start; true with a file-system folder.
bool ShowFolderBrowser(CWnd* owner, const CString& start, CString* result);
