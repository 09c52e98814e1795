#pragma once
// The reports document over the host's own document and search session, filled by real searches of a test
// tree, with a container view that records what the document shows and plays the progress view's part.
#include <afxwin.h>
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include "HostDocument.h"
#include "ReportsDoc.h"
#include "SearchSession.h"
#include "Settler.h"
#include "TestSupport.h"
#include "TestTree.h"

namespace ReportsDocTest {

// Set by a gated document's destructor: the last owner of the host document let it go.
extern std::atomic<int> g_gatedDocumentsAlive;

// The host document whose completion step waits at a gate; with ignoreCancel it goes on waiting after the run
// was cancelled (a generator that does not listen).
class CGatedHostDocument : public HOST::CHostDocument {
public:
    explicit CGatedHostDocument(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config);
    ~CGatedHostDocument() override;
    HRESULT CompleteItems(INTERNAL_RESULT_LIST::IResultList* items, bool waitForSearch,
                          INTERNAL_IFC::IWorkProgress* progress) override;
    void Close() { gateOpen = false; }
    void Open() { gateOpen = true; }

    std::atomic<bool> gateOpen{true};
    std::atomic<bool> ignoreCancel{false};
    std::atomic<int> waiting{0};
    std::atomic<int> completions{0};
    // The number of items each completion was given.
    std::atomic<int> lastCount{-1};
};

class CTestApp : public IReportViewerApp {
public:
    CTestApp(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
             const boost::shared_ptr<IFileListDocument>& source)
        : m_config(config),
          m_source(source)
    {
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    void GetItemSource(boost::shared_ptr<IFileListDocument>* source) override { *source = m_source; }
    bool GetWordWrap() override { return false; }

private:
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<IFileListDocument> m_source;
};

// The container view and the selection form in one window: what the document showed, in order.
class CRecordingView : public CView, public IReportsContainer, public IReportsSelection {
public:
    CReportsDoc* Doc() { return static_cast<CReportsDoc*>(GetDocument()); }
    void OnDraw(CDC*) override {}

    HWND GetTimerWindow() override { return m_hWnd; }
    HRESULT ShowMessage(const CString& text) override;
    HRESULT ShowProgress(const boost::shared_ptr<CActionProgress>& progress) override;
    HRESULT ShowStopping(const CString& text) override;
    HRESULT LoadTextReport(IStream* report) override { return Load(report, "text"); }
    HRESULT LoadHtmlReport(IStream* report) override { return Load(report, "html"); }
    HRESULT ShowPrintPreview() override;
    HRESULT CopySelection() override
    {
        ++copies;
        return S_OK;
    }
    HRESULT SelectAll() override
    {
        ++selectAlls;
        return S_OK;
    }
    void ApplyTextStyles() override { ++styleResets; }
    IReport* GetSelectedReport() override { return selected; }

    // The last thing shown: "text:<bytes>", "html:<bytes>", "message:<text>", "progress", "stopping:<text>".
    std::string Last() const { return shown.empty() ? std::string() : shown.back(); }
    int Loads() const;

    std::vector<std::string> shown;
    std::vector<HRESULT> finishResults;
    IReport* selected = nullptr;
    int copies = 0, selectAlls = 0, styleResets = 0, previews = 0;
    std::string previewHtml;
    HRESULT previewResult = E_PENDING;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HRESULT Load(IStream* report, const char* kind);
};

// A reports manager over Seekwell's that records the threads it was called on; with empty its list is empty.
class CRecordingMgr : public INTERNAL_IFC::IReportsMgr {
public:
    explicit CRecordingMgr(bool empty = false);
    HRESULT GetReportList(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                          std::vector<boost::shared_ptr<IReport>>* reports) override;
    HRESULT SaveReportList(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                           std::vector<boost::shared_ptr<IReport>>* reports) override;
    HRESULT Generate(const boost::shared_ptr<ISessionSearch>& search,
                     const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>& items,
                     INTERNAL_IFC::IFileListRowSource* rowSource, IReport* report, int tabSize,
                     INTERNAL_IFC::IVNStream* stream, INTERNAL_IFC::IOutputEncoding* encoder, bool reserved,
                     INTERNAL_IFC::IWorkProgress* progress) override;
    HRESULT FindReport(std::vector<boost::shared_ptr<IReport>>* reports, int id,
                       boost::shared_ptr<IReport>* report) override;
    HRESULT ResetReport(IReport* report) override;
    HRESULT ConvertToHtml(IStream* report, INTERNAL_IFC::IVNStream* target, INTERNAL_IFC::IOutputEncoding* encoder,
                          INTERNAL_IFC::IWorkProgress* progress) override;

    std::vector<DWORD> threads;
    int saves = 0, generates = 0, conversions = 0;

private:
    void Called() { threads.push_back(GetCurrentThreadId()); }
    boost::shared_ptr<INTERNAL_IFC::IReportsMgr> m_inner;
    bool m_empty;
};

// The host's session with its current search seen as still running (not complete).
class CIncompleteSession : public INTERNAL_IFC::ISearchSession,
                           public INTERNAL_IFC::ISessionSearch,
                           public INTERNAL_IFC::ISearchState {
public:
    explicit CIncompleteSession(INTERNAL_IFC::ISearchSession* inner) : m_inner(inner) {}
    bool IsSearchRunning() override { return true; }
    void StopSearch() override {}
    int GetSearchCount() override { return m_inner->GetSearchCount(); }
    void GetCurrentSearch(boost::shared_ptr<INTERNAL_IFC::ISessionSearch>* search) override;
    int GetId() override { return Current()->GetId(); }
    void GetSearchText(CString* text) override { Current()->GetSearchText(text); }
    int GetFlags() override { return Current()->GetFlags(); }
    void Cancel() override {}
    INTERNAL_IFC::ISearchState* GetState() override { return this; }
    void GetResults(boost::shared_ptr<INTERNAL_IFC::ISearchResults>* results) override
    {
        Current()->GetResults(results);
    }
    bool IsRunning() override { return true; }
    bool IsCancelled() override { return false; }
    HRESULT GetResult() override { return S_OK; }
    int64_t GetFoundCount() override { return Current()->GetState()->GetFoundCount(); }
    uint64_t GetElapsedMs() override { return 0; }
    bool IsComplete() override { return false; }

private:
    boost::shared_ptr<INTERNAL_IFC::ISessionSearch> Current();
    INTERNAL_IFC::ISearchSession* m_inner;
};

// A report document whose options dialog, temporary stream and conversion a test may replace.
class CTestReportsDoc : public CReportsDoc {
public:
    std::function<HRESULT(CString*, IStream**, const wchar_t**)> tempStream;
    std::function<HRESULT(const std::function<long(INTERNAL_IFC::IWorkProgress*)>&)> conversion;
    std::function<HRESULT(boost::shared_ptr<INTERNAL_IFC::IReportsMgr>*)> reportsMgr;
    INT_PTR optionsAnswer = IDCANCEL;
    int optionsShown = 0;
    INT_PTR saveAnswer = IDCANCEL;
    CString saveChosen, saveProposed, saveFilter;
    int conversions = 0;
    // The font dialog's answer: the point size in tenths; the height it was shown with.
    INT_PTR fontAnswer = IDCANCEL;
    int fontTenths = 0;
    LONG fontShownHeight = 0;

protected:
    INT_PTR RunFontDialog(LOGFONTW* font, int* pointTenths) override
    {
        fontShownHeight = font->lfHeight;
        if (fontAnswer == IDOK) {
            wcscpy_s(font->lfFaceName, L"Consolas");
            *pointTenths = fontTenths;
        }
        return fontAnswer;
    }
    INT_PTR RunReportOptionsDialog(IReport*, IReportStyle*, IReportFormat*) override
    {
        ++optionsShown;
        return optionsAnswer;
    }
    INT_PTR RunSaveDialog(const CString&, const CString& proposed, const CString& filter, CString* chosen) override
    {
        saveProposed = proposed;
        saveFilter = filter;
        if (saveAnswer == IDOK)
            *chosen = saveChosen;
        return saveAnswer;
    }
    HRESULT MakeReportsMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                           boost::shared_ptr<INTERNAL_IFC::IReportsMgr>* mgr) override
    {
        return reportsMgr ? reportsMgr(mgr) : CReportsDoc::MakeReportsMgr(config, mgr);
    }
    HRESULT CreateTempStream(CString* path, IStream** stream, const wchar_t** failedStep) override
    {
        return tempStream ? tempStream(path, stream, failedStep)
                          : CReportsDoc::CreateTempStream(path, stream, failedStep);
    }
    HRESULT RunConversion(const std::function<long(INTERNAL_IFC::IWorkProgress*)>& action) override
    {
        ++conversions;
        return conversion ? conversion(action) : CReportsDoc::RunConversion(action);
    }
};

class ReportsDocFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Searches the tree (or another folder) for text into the host document; the session stays current.
    void Search(const std::wstring& folder, const wchar_t* text = L"needle");
    // A document with the recording view over the host's document and session.
    void MakeDoc(const std::function<void(CTestReportsDoc*)>& prepare = nullptr);
    void DestroyView();
    IReport* Report(int id);
    // The report with that style and format chosen.
    IReport* Choose(int id, int style, int format);
    // Runs the report to its end: its end shown (through the progress view when it was long).
    bool RunToEnd(IReport* report);
    bool WaitShownCount(size_t count, DWORD timeoutMs = 10000);
    bool WaitRunEnded(DWORD timeoutMs = 10000);
    std::string ReportBytes();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    boost::shared_ptr<CGatedHostDocument> m_host;
    std::unique_ptr<HOST::CSearchSession> m_session;
    boost::shared_ptr<CTestApp> m_app;
    CTestReportsDoc* m_doc = nullptr;
    CRecordingView* m_view = nullptr;
    HWND m_parent = nullptr;
};

std::string Utf8(const std::wstring& text);

} // namespace ReportsDocTest
