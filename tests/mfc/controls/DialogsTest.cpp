// The common dialogs and the task dialog, each driven by the modal driver to a known end.
#include <afxdlgs.h>
#include <atlconv.h>
#include <gtest/gtest.h>
#include <string>
#include "CtlTestHost.h"
#include "TestSupport.h"

namespace {
using TestSupport::ModalDriver;
using TestSupport::SeenWindow;

// Removes the '&' mnemonic markers so that a caption such as "&Open" compares equal to "Open". A
// doubled "&&" goes too, so "A&&B" becomes "AB" and search texts must be given without any '&'.
std::wstring WithoutAmpersand(std::wstring s) {
    std::wstring out;
    for (wchar_t c : s)
        if (c != L'&') out.push_back(c);
    return out;
}

// The first child (any depth) whose class is cls and, when given, whose text without '&' equals text.
HWND FindChild(HWND parent, const std::wstring& cls, const std::wstring& text = std::wstring()) {
    // The enumeration callback is a lambda without captures, as a plain function pointer is
    // required, so its inputs and its result travel in this struct through the LPARAM.
    // EnumChildWindows returns after the last callback, so a local is long-lived enough.
    struct Query {
        std::wstring cls, text;
        HWND found;
    } q{cls, text, NULL};
    ::EnumChildWindows(parent, [](HWND h, LPARAM lp) -> BOOL {
        Query* pq = reinterpret_cast<Query*>(lp);
        wchar_t buf[512] = {};
        ::GetClassNameW(h, buf, 512);
        // Returning TRUE goes on to the next child. Hidden windows are passed over, since a dialog
        // may keep invisible controls of the same class.
        if (_wcsicmp(buf, pq->cls.c_str()) != 0 || !::IsWindowVisible(h)) return TRUE;
        ::GetWindowTextW(h, buf, 512);
        // An empty text accepts the first visible child of the class, which is how TypeFileName
        // finds its edit field.
        if (!pq->text.empty() && WithoutAmpersand(buf) != pq->text) return TRUE;
        pq->found = h;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&q));
    // Stays NULL when no child matched, so callers test the handle before using it.
    return q.found;
}

// Clicks the child buttons with these texts, in order (posted, so the dialog's own thread runs them).
ModalDriver::Action ClickButtons(std::vector<std::wstring> texts, ModalDriver::Action next) {
    // The texts and the follow-up are captured by value because the action runs after ClickButtons
    // has returned.
    return [texts, next](const SeenWindow& w) {
        for (const std::wstring& t : texts) {
            HWND h = FindChild(w.hwnd, L"Button", t);
            // A button that is not found is skipped without an error here; the test notices it
            // later through the dialog's reported state. Posted clicks keep their order in the
            // queue, so a click that next posts to the same thread comes after these.
            if (h) ::PostMessageW(h, BM_CLICK, 0, 0);
        }
        // An empty next is allowed and ends the action after the clicks.
        if (next) next(w);
    };
}

// Types text into the dialog's first visible edit field (the file name), then runs next.
ModalDriver::Action TypeFileName(std::wstring text, ModalDriver::Action next) {
    // Unlike ClickButtons, this calls next unconditionally, so a callable action has to be passed.
    return [text, next](const SeenWindow& w) {
        HWND h = FindChild(w.hwnd, L"Edit");
        // Sent rather than posted: the call returns once the edit has the text, so a following OK
        // press finds the complete name.
        if (h) ::SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        next(w);
    };
}

// A fresh folder under the temporary folder with a few files and subfolders.
class CTempTree {
public:
    CTempTree() {
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        // GetTempPath ends its result with a backslash, hence no separator after the first %s.
        // Process id and tick count keep the folders of parallel and repeated runs apart.
        m_root.Format(_T("%sctltest_%lu_%llu"), tmp, ::GetCurrentProcessId(), ::GetTickCount64());
        ::CreateDirectory(m_root, NULL);
        for (LPCTSTR name : {_T("alpha.txt"), _T("beta.txt")}) {
            // Creates an empty file; its handle is closed at once so that the dialogs can open the
            // file and the destructor can delete it.
            HANDLE h = ::CreateFile(Path(name), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
            ::CloseHandle(h);
        }
        ::CreateDirectory(Path(_T("one")), NULL);
        ::CreateDirectory(Path(_T("two")), NULL);
    }
    // RemoveDirectory works on empty folders, so the contents go first and the root last. A file
    // or folder added to the constructor must be added here as well, or the root stays behind.
    ~CTempTree() {
        ::DeleteFile(Path(_T("alpha.txt")));
        ::DeleteFile(Path(_T("beta.txt")));
        ::RemoveDirectory(Path(_T("one")));
        ::RemoveDirectory(Path(_T("two")));
        ::RemoveDirectory(m_root);
    }
    CString Path(LPCTSTR name) const { return m_root + _T("\\") + name; }
    CString m_root;
};

// ---- task dialog ---------------------------------------------------------------------------------------
TEST(TaskDialogTest, DrivenToACommandWithRadioAndVerification) {
    CCtlTestHost host;
    CTaskDialog dlg(_T("The operation changes 3 files."), _T("Apply the changes?"), _T("Panekit test"),
                    TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS,
                    _T("Footer text"));
    // The id given here is also the result of DoModal when this command ends the dialog, so 1001
    // is expected twice below.
    dlg.AddCommandControl(1001, _T("Apply now"));
    dlg.AddRadioButton(2001, _T("Only this folder"));
    dlg.AddRadioButton(2002, _T("All folders"));
    dlg.SetVerificationCheckboxText(_T("Do not ask again"));
    dlg.SetMainIcon(TD_WARNING_ICON);
    dlg.SetExpansionArea(_T("Details of the change"), _T(""), _T(""));

    ModalDriver driver;
    std::wstring allText;
    // The expectation is registered before DoModal, which blocks until the dialog closes. The
    // radio button and the check box are clicked first, because the command click ends the dialog.
    driver.ExpectDialog(ClickButtons({L"All folders", L"Do not ask again"},
                                     [&allText](const SeenWindow& w) {
                                         // The texts are read before the closing click is posted,
                                         // while the dialog's windows still exist.
                                         allText = w.AllText() + L"\n" + w.caption;
                                         HWND cmd = FindChild(w.hwnd, L"Button", L"Apply now");
                                         // Without a child button of that text, the command is
                                         // pressed through its id with TDM_CLICK_BUTTON instead,
                                         // which gives the same result.
                                         if (cmd) ::PostMessageW(cmd, BM_CLICK, 0, 0);
                                         else ::PostMessageW(w.hwnd, TDM_CLICK_BUTTON, 1001, 0);
                                     }));
    INT_PTR result = dlg.DoModal(host.GetSafeHwnd());
    EXPECT_TRUE(driver.WaitAllHandled());
    EXPECT_EQ(1001, result);
    EXPECT_EQ(1001, dlg.GetSelectedCommandControlID());
    EXPECT_EQ(2002, dlg.GetSelectedRadioButtonID());
    EXPECT_TRUE(dlg.GetVerificationCheckboxState());
    EXPECT_NE(std::wstring::npos, allText.find(L"Apply the changes?")) << std::string(allText.begin(), allText.end());
    EXPECT_NE(std::wstring::npos, allText.find(L"Panekit test"));
    // After DoModal the object no longer refers to a window, though its selections can still be
    // read, as above.
    EXPECT_EQ(nullptr, dlg.GetSafeHwnd());
}

TEST(TaskDialogTest, CommonButtonsAndInitialState) {
    CCtlTestHost host;
    // Each case pairs a closing button with a starting state of the box: OK with it clear, Cancel
    // with it set. The state must come back unchanged both times, so neither a fixed TRUE nor a
    // fixed FALSE would pass.
    struct Case {
        int pressed;
        BOOL verifiedBefore;
    } cases[] = {{IDOK, FALSE}, {IDCANCEL, TRUE}};
    for (const Case& c : cases) {
        CTaskDialog dlg(_T("Content"), _T("Instruction"), _T("Title"));
        dlg.SetVerificationCheckboxText(_T("Remember"));
        dlg.SetVerificationCheckbox(c.verifiedBefore);
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(c.pressed));
        EXPECT_EQ(c.pressed, dlg.DoModal(host.GetSafeHwnd()));
        EXPECT_EQ(c.verifiedBefore, dlg.GetVerificationCheckboxState()) << "an untouched box keeps its state";
        // With no radio button added there is no id to report, and -1 stands for that.
        EXPECT_EQ(-1, dlg.GetSelectedRadioButtonID()) << "no radio buttons";
    }
}

// ---- file dialogs --------------------------------------------------------------------------------------
TEST(FileDialogTest, FilterFormAndDefaults) {
    CFileDialog dlg(TRUE, _T("txt"), _T("List.txt"), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    _T("Text files (*.txt)|*.txt|All files (*.*)|*.*||"));
    // The constructor turns the '|' separators into the form Windows expects: strings ended by a
    // null each, with an empty string closing the list.
    LPCTSTR p = dlg.m_ofn.lpstrFilter;
    ASSERT_NE(nullptr, p);
    std::vector<std::wstring> parts;
    // Steps over each string and its null until the empty one. The first filter name has 18
    // characters, so p moves on by 19 to reach "*.txt".
    for (; *p; p += wcslen(p) + 1) parts.push_back(p);
    EXPECT_EQ((std::vector<std::wstring>{L"Text files (*.txt)", L"*.txt", L"All files (*.*)", L"*.*"}), parts);
    EXPECT_STREQ(_T("List.txt"), dlg.m_ofn.lpstrFile);
    EXPECT_STREQ(_T("txt"), dlg.m_ofn.lpstrDefExt);
    // This flag was not passed above, so the constructor must have added it.
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_EXPLORER);
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_FILEMUSTEXIST);
    // Before DoModal there is no chosen file: the walk is empty and so is the path, although
    // lpstrFile already holds the suggested name.
    EXPECT_EQ(NULL, dlg.GetStartPosition());
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
}

TEST(FileDialogTest, OpenAndSaveCancelled) {
    CCtlTestHost host;
    for (BOOL open : {TRUE, FALSE}) {
        CFileDialog dlg(open, NULL, _T("List.txt"), OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                        _T("Text files (*.txt)|*.txt||"), &host);
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(IDCANCEL));
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << (open ? "open" : "save");
        EXPECT_TRUE(driver.WaitAllHandled());
        // The suggested "List.txt" must not pass for a choice after Cancel.
        EXPECT_TRUE(dlg.GetPathName().IsEmpty());
    }
}

TEST(FileDialogTest, OpenChoosesAFile) {
    CTempTree tree;
    CCtlTestHost host;
    // The dialog starts on alpha.txt while beta.txt is typed, so a result that merely echoed the
    // start value would fail.
    CFileDialog dlg(TRUE, NULL, tree.Path(_T("alpha.txt")), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    _T("Text files (*.txt)|*.txt|All files (*.*)|*.*||"), &host);
    ModalDriver driver;
    driver.ExpectDialog(TypeFileName(std::wstring(tree.Path(_T("beta.txt"))), ModalDriver::Press(IDOK)));
    ASSERT_EQ(IDOK, dlg.DoModal());
    // Paths are compared without case because Windows file names ignore it and the shell may
    // return another spelling.
    EXPECT_EQ(0, dlg.GetPathName().CompareNoCase(tree.Path(_T("beta.txt"))));
    EXPECT_EQ(CString(_T("beta.txt")), dlg.GetFileName());
    EXPECT_EQ(CString(_T("txt")), dlg.GetFileExt());
    EXPECT_EQ(CString(_T("beta")), dlg.GetFileTitle());
    EXPECT_EQ(0, dlg.GetFolderPath().CompareNoCase(tree.m_root));
    POSITION pos = dlg.GetStartPosition();
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(0, dlg.GetNextPathName(pos).CompareNoCase(tree.Path(_T("beta.txt"))));
    // GetNextPathName moves the position on and sets it to NULL after the last path, which is what
    // ends the loops in the tests below.
    EXPECT_EQ(nullptr, pos);
    EXPECT_EQ(0, CString(dlg.m_ofn.lpstrFile).CompareNoCase(tree.Path(_T("beta.txt"))));
}

TEST(FileDialogTest, FolderPickerWithTheCallersBuffer) {
    CTempTree tree;
    CCtlTestHost host;
    CFolderPickerDialog dlg(tree.m_root + _T("\\"), OFN_ALLOWMULTISELECT, &host);
    // The caller's own large buffer holding the start folder, as folder browsing sets it up.
    std::vector<TCHAR> buffer(260000, 0);
    lstrcpyn(buffer.data(), tree.m_root + _T("\\"), (int)buffer.size());
    // The structure is redirected after construction and before DoModal. The dialog then reads the
    // start folder from this buffer and writes the choice to it, so the vector must outlive the
    // call and must not be resized.
    dlg.m_ofn.lpstrFile = buffer.data();
    dlg.m_ofn.nMaxFile = (DWORD)buffer.size();

    ModalDriver driver;
    driver.ExpectDialog(TypeFileName(std::wstring(tree.Path(_T("two"))), ModalDriver::Press(IDOK)));
    ASSERT_EQ(IDOK, dlg.DoModal());
    std::vector<CString> chosen;
    for (POSITION pos = dlg.GetStartPosition(); pos;) chosen.push_back(dlg.GetNextPathName(pos));
    ASSERT_EQ(1u, chosen.size());
    EXPECT_EQ(0, chosen[0].CompareNoCase(tree.Path(_T("two")))) << (LPCSTR)CT2A(chosen[0]);
    // For a folder picker this is the picked folder itself, while the file dialog in
    // OpenChoosesAFile reports the folder that contains the file.
    EXPECT_EQ(0, dlg.GetFolderPath().CompareNoCase(tree.Path(_T("two"))));
    EXPECT_EQ(0, CString(buffer.data()).CompareNoCase(tree.Path(_T("two"))));
}

TEST(FileDialogTest, OpenChoosesSeveralFiles) {
    CTempTree tree;
    CCtlTestHost host;
    // The last constructor argument selects the Vista-style or the classic dialog. Both must give
    // the same paths and the same buffer layout.
    for (BOOL vista : {TRUE, FALSE}) {
        CFileDialog dlg(TRUE, NULL, tree.Path(_T("alpha.txt")), OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                        _T("All files (*.*)|*.*||"), &host, 0, vista);
        ModalDriver driver;
        // Several names are typed quoted and separated by spaces. They carry no folder and so
        // resolve against the one the dialog opened in, taken from the start path.
        driver.ExpectDialog(TypeFileName(L"\"alpha.txt\" \"beta.txt\"", ModalDriver::Press(IDOK)));
        ASSERT_EQ(IDOK, dlg.DoModal()) << (vista ? "vista" : "classic");
        std::vector<CString> chosen;
        for (POSITION pos = dlg.GetStartPosition(); pos;) chosen.push_back(dlg.GetNextPathName(pos));
        ASSERT_EQ(2u, chosen.size()) << (vista ? "vista" : "classic");
        EXPECT_EQ(0, chosen[0].CompareNoCase(tree.Path(_T("alpha.txt")))) << (LPCSTR)CT2A(chosen[0]);
        EXPECT_EQ(0, chosen[1].CompareNoCase(tree.Path(_T("beta.txt")))) << (LPCSTR)CT2A(chosen[1]);
        // The buffer in the classic form: the folder, then the names.
        LPCTSTR p = dlg.m_ofn.lpstrFile;
        EXPECT_EQ(0, CString(p).CompareNoCase(tree.m_root));
        // Skips the folder and its null to reach the first name, which is stored without a path.
        p += lstrlen(p) + 1;
        EXPECT_EQ(0, CString(p).CompareNoCase(_T("alpha.txt")));
    }
}

TEST(FileDialogTest, FolderPickerCancelled) {
    CCtlTestHost host;
    CFolderPickerDialog dlg(NULL, 0, &host);
    ModalDriver driver;
    driver.ExpectDialog(ModalDriver::Press(IDCANCEL));
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(NULL, dlg.GetStartPosition());
}

// ---- font dialog ---------------------------------------------------------------------------------------
// A TrueType family that this machine has: Tahoma when present, else the first one listed.
CString AvailableFace() {
    // The callback fills both names in one pass; the choice between them is made after the
    // enumeration.
    struct Found {
        CString tahoma, first;
    } found;
    HDC hdc = ::GetDC(NULL);
    LOGFONT query = {};
    // DEFAULT_CHARSET lets the enumeration cover fonts of every character set.
    query.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesEx(hdc, &query, [](const LOGFONT* plf, const TEXTMETRIC*, DWORD type, LPARAM lp) -> int {
        Found* pf = reinterpret_cast<Found*>(lp);
        // Names beginning with '@' are the vertical variants of East Asian fonts, which are not
        // wanted as a normal face. A nonzero return continues the enumeration.
        if (!(type & TRUETYPE_FONTTYPE) || plf->lfFaceName[0] == _T('@')) return 1;
        if (lstrcmpi(plf->lfFaceName, _T("Tahoma")) == 0) pf->tahoma = plf->lfFaceName;
        if (pf->first.IsEmpty()) pf->first = plf->lfFaceName;
        return 1;
    }, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(NULL, hdc);
    // Empty when no TrueType font was listed, which the caller has to check.
    return found.tahoma.IsEmpty() ? found.first : found.tahoma;
}

TEST(FontDialogTest, InitialFontInAndOut) {
    CCtlTestHost host;
    CString face = AvailableFace();
    ASSERT_FALSE(face.IsEmpty());
    LOGFONT lf = {};
    // A negative height asks for the character height, without the internal leading that a
    // positive cell height includes.
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyn(lf.lfFaceName, face, LF_FACESIZE);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS, NULL, &host);
    dlg.m_cf.Flags |= CF_FORCEFONTEXIST;
    // CF_INITTOLOGFONTSTRUCT was not passed: the constructor sets it because it was given a
    // LOGFONT.
    EXPECT_EQ((DWORD)(CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST), dlg.m_cf.Flags);
    // The dialog works on its own copy, so results are read from dlg and the local lf is not
    // updated.
    EXPECT_EQ(&dlg.m_lf, dlg.m_cf.lpLogFont);

    {
        // Each DoModal has its own driver in its own scope, so the Cancel expectation is gone
        // before the same dialog object is opened again with OK.
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(IDCANCEL));
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
    }
    LOGFONT out = {};
    dlg.GetCurrentFont(&out);
    EXPECT_EQ(face, CString(out.lfFaceName)) << "a cancelled dialog leaves the font as it was";
    {
        ModalDriver driver;
        driver.ExpectDialog(ModalDriver::Press(IDOK));
        ASSERT_EQ(IDOK, dlg.DoModal());
    }
    dlg.GetCurrentFont(&out);
    EXPECT_EQ(face, CString(out.lfFaceName)) << "the dialog opened on the initial font";
    EXPECT_EQ(face, dlg.GetFaceName());
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_FALSE(dlg.IsItalic());
    EXPECT_NE(0, out.lfHeight);
    // GetSize counts tenths of a point: the 16 pixel height is 12 points at 96 dpi, which gives
    // 120. The exact value depends on the screen, so the test asks for a positive one.
    EXPECT_GT(dlg.GetSize(), 0);
}

} // namespace
