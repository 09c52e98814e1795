#pragma once
// The viewer control made by its factory inside a host frame, over the host's document and a real search of a
// small tree; the panes are reached through the control.
#include "ViewerTestFixture.h"
#include <afxext.h>
#include <BCGCBProInc.h>
#include "AppMessages.h"
#include "FileViewerCtrl.h"
#include "FileViewerFind.h"
#include "FileViewerView.h"
#include "Panekit.h"
#include "SplitterSizeWnd.h"
#include "StaticSplitter.h"
#include "TestSupport.h"

namespace VIEWERTEST {

// A history that keeps its texts in memory and lists them in the combo.
class CMemoryHistory : public INTERNAL_IFC::ILoadComboReg {
public:
    HRESULT LoadCombo(CComboBox* combo, bool, const INTERNAL_IFC::ComboTextProvider&) override
    {
        combo->ResetContent();
        for (const CString& text : texts)
            combo->AddString(text);
        return S_OK;
    }
    HRESULT LoadLocations(CComboBox*, bool, bool, bool, const INTERNAL_IFC::ComboTextProvider&) override
    {
        return S_OK;
    }
    CString GetItemText(DWORD_PTR) override { return CString(); }
    void AddToHistory(const CString& text) override { texts.insert(texts.begin(), text); }
    void GetHistory(std::vector<CString>* out) override { *out = texts; }
    void ClearHistory() override { texts.clear(); }
    std::vector<CString> texts;
};

// The host's viewer application with a search history.
class CHistoryApp : public HOST::CViewerApp {
public:
    using HOST::CViewerApp::CViewerApp;
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() override { return history; }
    void Notify(int code) override { notices.push_back(code); }
    boost::shared_ptr<CMemoryHistory> history = boost::make_shared<CMemoryHistory>();
    std::vector<int> notices;
};

// The viewer search the host keeps.
class CKeptSearch : public INTERNAL_IFC::ISimpleSearch {
public:
    CKeptSearch(const CString& text, int flags) : text(text), flags(flags) {}
    void GetSearchText(CString* out) override { *out = text; }
    int GetFlags() override { return flags; }
    int GetId() override { return 1; }
    CString text;
    int flags;
};

class ViewerCtrlFixture : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        m_config->SetInt(L"TextTab Settings", L"OriginalLineColor", int(RGB(255, 244, 170)));
        m_config->SetInt(L"TextTab Settings", L"SecondaryLineColor", int(RGB(200, 228, 255)));
        m_historyApp.reset(new CHistoryApp(nullptr, m_config, m_host));
        m_frame = new CFrameWnd();
        ASSERT_TRUE(m_frame->Create(nullptr, L"Viewer host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 420)));
    }
    void TearDown() override
    {
        if (m_frame && ::IsWindow(m_frame->GetSafeHwnd()))
            m_frame->DestroyWindow();
        m_frame = nullptr;
        delete m_control;
        m_control = nullptr;
        m_historyApp.reset();
        ViewerFixture::TearDown();
    }
    // The control over the host's lists (or listDocument), as the host makes it.
    CFileViewerCtrl* MakeControl(IFileViewerApp* app = nullptr, IFileListDocument* listDocument = nullptr)
    {
        CWnd* made = PANEKIT::CreateFileViewerCtrl(m_frame, app ? app : m_historyApp.get(),
                                                   listDocument ? listDocument : m_host.get(), m_host.get(), true);
        m_control = dynamic_cast<CFileViewerCtrl*>(made);
        EXPECT_NE(nullptr, m_control);
        if (m_control) {
            CRect client;
            m_frame->GetClientRect(&client);
            m_control->MoveWindow(&client);
            Paint();
        }
        return m_control;
    }
    // Makes the host's current result the named file, as picking it in the list does, without telling the viewer.
    void MakeCurrent(const wchar_t* name)
    {
        auto item = Result(name);
        ASSERT_TRUE(item) << CStringA(name).GetString();
        ASSERT_EQ(S_OK, m_historyApp->ChangeOpenFile(item));
    }
    void Paint()
    {
        ::RedrawWindow(m_frame->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TestSupport::PumpFor(60);
    }
    CFileViewerView* Text() { return m_control->GetTextView(); }
    CFileViewerFind* Find() { return m_control->GetFindBar(); }
    CFileViewerDoc* Doc() { return m_control->m_document; }
    int64_t SelectionStart() { return Text()->SendEditor(SCI_GETSELECTIONSTART); }
    CString ShownName() { return Doc()->GetShownItem() ? Doc()->GetShownItem()->GetPath() : CString(); }
    // Sends a control notification of the find bar's control id to the find bar.
    void Notify(int id, int code)
    {
        Find()->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)::GetDlgItem(Find()->GetSafeHwnd(), id));
    }

    std::unique_ptr<CHistoryApp> m_historyApp;
    CFrameWnd* m_frame = nullptr;
    CFileViewerCtrl* m_control = nullptr;
};

} // namespace VIEWERTEST
