#pragma once
// The viewer's tests over the host: a real folder searched into the host's document, the host's viewer
// application over it, and small panes and items where a test must hold a search at a known point.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <memory>
#include <boost/make_shared.hpp>
#include <vector>
#include "FileViewerDoc.h"
#include "HostDocument.h"
#include "SearchSession.h"
#include "Settler.h"
#include "TestSupport.h"
#include "TestTree.h"
#include "ViewerApp.h"
#include "ViewerMessages.h"

namespace VIEWERTEST {

// A message-only window that records the ids of WM_APP_VIEWER_SEARCH_DONE.
class CDoneWindow {
public:
    CDoneWindow();
    ~CDoneWindow();
    HWND Handle() const { return m_hwnd; }
    const std::vector<int>& Ids() const { return m_ids; }
    bool Has(int id) const;
    // Pumps until the id arrived (bounded).
    bool WaitFor(int id);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
    std::vector<int> m_ids;
};

// A viewed item with a given text; GetText can be made to hold until the test lets it go, so that a search
// is known to be on its worker.
class CTextItem : public IFileViewerItem {
public:
    CTextItem(const CString& text, const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& result = nullptr,
              bool notice = false);
    ~CTextItem() override;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetResultItem() override { return m_result; }
    CString GetPath() override { return L"C:\\text.txt"; }
    CString GetText() override;
    int GetLineCount() override { return 1; }
    bool IsNotice() override { return m_notice; }

    void HoldText() { m_hold = true; }
    // Waits (bounded) until a worker is inside GetText.
    bool WaitEntered();
    void Release() { SetEvent(m_release); }

private:
    CString m_text;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_result;
    bool m_notice;
    bool m_hold = false;
    HANDLE m_entered, m_release;
};

// A host whose viewer cannot change its file by itself (no IFileViewerApp2); otherwise the host's own.
class CPlainApp : public IFileViewerApp {
public:
    explicit CPlainApp(HOST::CViewerApp* app) : m_app(app) {}
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_app->GetConfig(); }
    HWND GetMainWindow() override { return nullptr; }
    void UpdateHitStatus(int s, int p, int h, bool c) override { m_app->UpdateHitStatus(s, p, h, c); }
    void OpenAtLine(int, const CString&, int) override {}
    void Notify(int) override {}
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() override { return nullptr; }
    boost::shared_ptr<IFileViewerItem> GetCurrentItem() override { return current; }
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override { return m_app->GetSearchTermMgr(); }
    bool GetWordWrap() override { return false; }
    void SetWordWrap(bool) override {}
    boost::shared_ptr<IFileViewerItem> current;

private:
    HOST::CViewerApp* m_app;
};

// The text view's part that the document relies on, without an editor: it remembers what it was asked.
class CFakeTextView : public CView, public IViewerTextView {
public:
    void OnDraw(CDC*) override {}
    void GoToLine(int line) override { goneToLine = line; }
    void GoToNextHit(bool forward) override { hitSteps += forward ? 1 : -1; }
    void SetWordWrap(bool wrap) override { wrapped = wrap; }
    CString GetSelectedText(bool, bool) override { return selected; }
    CString GetCurrentWord() override { return word; }
    int GetCaretLine() override { return caretLine; }
    void SaveViewState(boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* state) override;
    bool RestoreViewState(const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& state) override;
    void SelectLineHits(const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line) override { selectedLine = line; }
    int GetLineHeight() override { return 0; }
    bool HasEditor() override { return false; }
    LRESULT SendEditor(UINT, WPARAM, LPARAM) override { return 0; }

    int goneToLine = -1, hitSteps = 0, caretLine = 1;
    bool wrapped = false;
    CString selected, word;
    boost::shared_ptr<INTERNAL_IFC::ITextLine> selectedLine;
};

// A saved state: the caret line.
class CFakeViewState : public INTERNAL_IFC::IUnknownIfc {
public:
    explicit CFakeViewState(int line) : caretLine(line) {}
    int caretLine;
};

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A contents search of the tree into the host's document.
    void Search(const wchar_t* text, int type = 0);
    // The result item of a file (by name); empty when the search did not find it.
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> Result(const wchar_t* name);
    // Makes the host show the result (as the host does when the user picks it).
    void Show(const wchar_t* name);
    // A document over the host, as the viewer control makes it.
    std::unique_ptr<CFileViewerDoc> MakeDoc(IFileViewerApp* app = nullptr);

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    boost::shared_ptr<HOST::CHostDocument> m_host;
    std::unique_ptr<HOST::CViewerApp> m_app;
};

} // namespace VIEWERTEST

namespace VIEWERTEST {

// The find bar's part that the document relies on: it remembers its search text and its searches.
class CFakeFindBar : public CView, public IViewerFindBar
{
public:
    void OnDraw(CDC*) override {}
    void SetSearchText(const CString& text) override { searchText = text; }
    void RunSearch() override { ++searches; }

    CString searchText;
    int searches = 0;
};

} // namespace VIEWERTEST
