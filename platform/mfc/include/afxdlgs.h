#pragma once
// Common dialogs: file open/save, folder picker, font, and the task dialog.
#include <afxwin.h>
#include <commdlg.h>
#include <shobjidl.h>
#include <vector>

// Base of the system-supplied dialogs: they run their own modal loop in DoModal.
class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);
    virtual ~CCommonDialog();

protected:
    // The owner window for the system dialog: the given parent's top-level window, else the main window.
    HWND GetOwnerHwnd() const;
    CWnd* m_pOwnerWnd;
};

// ---- file dialog ---------------------------------------------------------------------------------------
// Open and save dialogs. Filters use the "Text files (*.txt)|*.txt|All files (*.*)|*.*||" form. The Vista-style
// dialog (IFileDialog) is used when available, else the classic one; both fill m_ofn.lpstrFile.
class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    virtual ~CFileDialog();

    OPENFILENAME m_ofn;

    virtual INT_PTR DoModal() override;

    OPENFILENAME& GetOFN() { return m_ofn; }
    const OPENFILENAME& GetOFN() const { return m_ofn; }

    // The (first) chosen path, its name, extension (without the dot), title and folder.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    // Every chosen path in the dialog's order: GetStartPosition, then GetNextPathName until NULL.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    void SetDefExt(LPCTSTR lpsz);

    BOOL m_bOpenFileDialog;
    BOOL m_bVistaStyle;
    CString m_strFilter;
    TCHAR m_szFileTitle[64];
    TCHAR m_szFileName[_MAX_PATH];

protected:
    BOOL m_bPickFolders;
    BOOL m_bPickNonFileSysFolders;

private:
    INT_PTR DoModalVista(HWND hOwner, BOOL* pbUnavailable);
    INT_PTR DoModalClassic(HWND hOwner);
    void StoreResults(const std::vector<CString>& paths);
    void ParseClassicResults();

    CString m_strDefExt;
    std::vector<CString> m_results;
};

// Folder picker (Vista-style dialog with FOS_PICKFOLDERS); OFN_ALLOWMULTISELECT lets the user pick several.
class CFolderPickerDialog : public CFileDialog {
    DECLARE_DYNAMIC(CFolderPickerDialog)
public:
    explicit CFolderPickerDialog(LPCTSTR lpszFolder = NULL, DWORD dwFlags = 0, CWnd* pParentWnd = NULL,
                                 DWORD dwSize = 0, BOOL fNonFileSystemFolders = FALSE);
    virtual ~CFolderPickerDialog();
};

// ---- font dialog ---------------------------------------------------------------------------------------
class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    // An initial font adds CF_INITTOLOGFONTSTRUCT; a printer DC adds CF_PRINTERFONTS.
    explicit CFontDialog(LPLOGFONT lplfInitial = NULL, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = NULL, CWnd* pParentWnd = NULL);
    virtual ~CFontDialog();

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

    virtual INT_PTR DoModal() override;

    // The chosen font (after DoModal; the initial one before).
    void GetCurrentFont(LPLOGFONT lplf);
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    CString GetStyleName() const { return CString(m_szStyleName); }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return (int)m_lf.lfWeight; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsBold() const { return m_lf.lfWeight == FW_BOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }

    TCHAR m_szStyleName[64];
};

// ---- task dialog ---------------------------------------------------------------------------------------
// TaskDialogIndirect with buttons, radio buttons, a verification check box, an expansion area and footer.
class CTaskDialog : public CObject {
    DECLARE_DYNAMIC(CTaskDialog)
public:
    CTaskDialog(const CString& strContent, const CString& strMainInstruction, const CString& strTitle,
                int nCommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON,
                int nTaskDialogOptions = TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS,
                const CString& strFooter = CString());
    // Adds one command control per string resource from nIDCommandControlsFirst to nIDCommandControlsLast.
    CTaskDialog(const CString& strContent, const CString& strMainInstruction, const CString& strTitle,
                int nIDCommandControlsFirst, int nIDCommandControlsLast, int nCommonButtons,
                int nTaskDialogOptions = TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS,
                const CString& strFooter = CString());
    virtual ~CTaskDialog();

    static BOOL PASCAL IsSupported() { return TRUE; }
    // A one-call dialog; returns the pressed button's id.
    static INT_PTR PASCAL ShowDialog(const CString& strContent, const CString& strMainInstruction,
                                     const CString& strTitle, int nIDCommandControlsFirst,
                                     int nIDCommandControlsLast,
                                     int nCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
                                     int nTaskDialogOptions = TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS,
                                     const CString& strFooter = CString());

    // Runs the dialog modally; returns the id of the button that closed it (IDOK, IDCANCEL, a command id...).
    virtual INT_PTR DoModal(HWND hParent = ::GetActiveWindow());

    void SetContent(const CString& strContent);
    void SetMainInstruction(const CString& strInstructions);
    void SetWindowTitle(const CString& strWindowTitle);
    void SetFooterText(const CString& strFooterText);
    void SetMainIcon(HICON hMainIcon);
    void SetMainIcon(LPCWSTR lpszMainIcon);
    void SetFooterIcon(HICON hFooterIcon);
    void SetFooterIcon(LPCWSTR lpszFooterIcon);
    void SetCommonButtons(int nButtonMask, int nDisabledButtonMask = 0, int nElevationButtonMask = 0);
    void SetDefaultCommandControl(int nCommandControlID) { m_nDefaultCommandControl = nCommandControlID; }
    void SetDefaultRadioButton(int nRadioButtonID) { m_nDefaultRadioButton = nRadioButtonID; }
    void SetDialogWidth(int nWidth = 0) { m_nWidth = nWidth; }
    void SetExpansionArea(const CString& strExpandedInformation, const CString& strCollapsedLabel = CString(),
                          const CString& strExpandedLabel = CString());
    void SetOptions(int nOptionFlag) { m_nFlags = nOptionFlag; }
    int GetOptions() const { return m_nFlags; }
    void SetVerificationCheckboxText(const CString& strVerificationText);
    void SetVerificationCheckbox(BOOL bChecked);
    BOOL GetVerificationCheckboxState() const { return m_bVerified; }

    void AddCommandControl(int nCommandControlID, const CString& strCaption, BOOL bEnabled = TRUE,
                           BOOL bRequiresElevation = FALSE);
    void AddRadioButton(int nRadioButtonID, const CString& strCaption, BOOL bEnabled = TRUE);
    void LoadCommandControls(int nIDCommandControlsFirst, int nIDCommandControlsLast);
    void LoadRadioButtons(int nIDRadioButtonsFirst, int nIDRadioButtonsLast);
    void RemoveAllCommandControls() { m_buttons.clear(); }
    void RemoveAllRadioButtons() { m_radioButtons.clear(); }
    int GetSelectedCommandControlID() const { return m_nButtonId; }
    int GetSelectedRadioButtonID() const { return m_nRadioId; }

    // While the dialog is up.
    void ClickCommandControl(int nCommandControlID) const;
    void ClickRadioButton(int nRadioButtonID) const;
    void SetProgressBarMarquee(BOOL bEnabled = TRUE, int nMarqueeSpeed = 0);
    void SetProgressBarRange(int nRangeMin, int nRangeMax);
    void SetProgressBarPosition(int nProgressPos);
    void SetProgressBarState(int nState = PBST_NORMAL);
    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    // Notifications; S_FALSE from OnCommandControlClick keeps the dialog open.
    virtual HRESULT OnInit();
    virtual HRESULT OnCreate();
    virtual HRESULT OnDestroy();
    virtual HRESULT OnCommandControlClick(int nCommandControlID);
    virtual HRESULT OnRadioButtonClick(int nRadioButtonID);
    virtual HRESULT OnVerificationCheckboxClick(BOOL bChecked);
    virtual HRESULT OnExpandButtonClick(BOOL bExpanded);
    // Opens http, https and mailto links with the shell; other links are ignored.
    virtual HRESULT OnHyperlinkClick(const CString& strHref);
    virtual HRESULT OnHelp();
    virtual HRESULT OnTimer(long lTime);
    virtual HRESULT OnNavigatePage();

    struct ButtonEntry {
        int nId;
        CString strCaption;
        BOOL bEnabled;
        BOOL bElevation;
    };

    HWND m_hWnd;
    CString m_strContent;
    CString m_strMainInstruction;
    CString m_strTitle;
    CString m_strFooter;
    CString m_strVerification;
    CString m_strInformation;
    CString m_strExpand;
    CString m_strCollapse;
    int m_nCommonButton;
    int m_nButtonDisabled;
    int m_nButtonElevation;
    int m_nFlags;
    int m_nWidth;
    int m_nDefaultCommandControl;
    int m_nDefaultRadioButton;
    int m_nButtonId;
    int m_nRadioId;
    BOOL m_bVerified;
    int m_nProgressRangeMin;
    int m_nProgressRangeMax;
    int m_nProgressPos;
    int m_nProgressState;
    std::vector<ButtonEntry> m_buttons;
    std::vector<ButtonEntry> m_radioButtons;
    union {
        HICON hMainIcon;
        LPCWSTR pszMainIcon;
    } m_mainIcon;
    union {
        HICON hFooterIcon;
        LPCWSTR pszFooterIcon;
    } m_footerIcon;

private:
    static HRESULT CALLBACK TaskDialogCallback(HWND hwnd, UINT uNotification, WPARAM wParam, LPARAM lParam,
                                               LONG_PTR dwRefData);
    HRESULT OnNotification(HWND hwnd, UINT uNotification, WPARAM wParam, LPARAM lParam);
    void ApplyButtonStates() const;
};
