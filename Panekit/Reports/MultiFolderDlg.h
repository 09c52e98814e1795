#pragma once
// The dialog in which the user edits a search location of several folders: two folder lists, one folder per
// line in list edit boxes, and two ";"-separated lists in single-line fields.
#include <vector>
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>
#include "BaseTranslateDialog.h"
#include "CustomComboBox.h"
#include "GeometryWnd.h"
#include "LoadComboReg.h"
#include "LookInCombo.h"
#include "SpecialFolder.h"

class CMultiFolderDlg : public CBaseTranslateDialog {
public:
    explicit CMultiFolderDlg(CWnd* parent);
    ~CMultiFolderDlg() override;

    std::vector<CString> m_firstFolders;
    std::vector<CString> m_secondFolders;
    std::vector<CString> m_firstList;
    std::vector<CString> m_secondList;
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> m_history;

    CWnd* GetFirstBox() const { return m_firstBox; }
    CWnd* GetSecondBox() const { return m_secondBox; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnAddFirst();
    afx_msg void OnAddSecond();
    afx_msg void OnBrowseFirst();
    afx_msg void OnBrowseSecond();
    afx_msg void OnSpecialFirst();
    afx_msg void OnSpecialSecond();
    afx_msg void OnSpecialDropDown();
    afx_msg LRESULT OnPostInit(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    GEOMETRY_LAYOUT_HOOKS()

private:
    CWnd* CreateBox(UINT id, UINT placeholder, int labelText, UINT button, UINT after);
    void BindControls();
    void SetUpLookIn();
    void AddFromLookIn(CWnd* box);
    void BrowseInto(CWnd* box);
    void AddSpecialFolder(CWnd* box);
    void FillSpecialFolders();
    boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> GetSpecialFolderMgr();

    CLookInCombo m_lookIn;
    CCustomComboBox m_special;
    CWnd* m_firstBox;
    CWnd* m_secondBox;
    boost::shared_ptr<INTERNAL_IFC::ISpecialFolder> m_specialFolders;
    CBCGPEdit m_firstField;
    CBCGPEdit m_secondField;
};

// The list writer and reader and the line appender of the dialog's controls.
namespace MultiFolderLists {
// The items joined with separator (an item holding it in double quotes), with a closing separator on request.
CString Write(const std::vector<CString>& items, const CString& separator, bool closing);
// The text split at separators (quoted runs whole), trimmed, without empty pieces and case-blind repeats.
std::vector<CString> Read(const CString& text, const CString& separators);
// old trimmed, a separator, then the text's pieces (split at splitChars, or whole) joined with separator.
CString Append(const CString& old, const CString& separator, const CString& text, const CString& splitChars);
} // namespace MultiFolderLists
