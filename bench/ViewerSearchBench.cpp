// A viewer's background search of a 100 MB text (UTF-16, fixed seed, about 100,000 hits), from SearchAsync
// until the done message, beside the content searcher called directly on the same text.
#include <afxwin.h>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "FileViewerDoc.h"
#include "Panekit.h"
#include "Seekwell.h"
#include "Settler.h"
#include "ViewerMessages.h"

namespace {

// Bytes of UTF-16, so the text has 50,000,000 characters.
const size_t kTextBytes = 100 * 1000 * 1000;
// An odd number, so the median is a value that was really measured: index 2 of five.
const int kRuns = 5;

CString MakeText()
{
    const wchar_t* words[] = {L"alpha",  L"beta",   L"gamma",  L"delta",  L"river",  L"stone",
                              L"copper", L"window", L"letter", L"orange", L"silver", L"market"};
    // The standard fixes the sequence of mt19937 for a given seed, so every run searches the same
    // text.
    std::mt19937 random(20261227);
    std::wstring text;
    text.reserve(kTextBytes / 2 + 64);
    size_t lineLength = 0;
    while (text.size() * 2 < kTextBytes) {
        // One word in 76 is the needle: about 100,000 hits in the text.
        if (random() % 76 == 0)
            text += L"needle";
        else
            text += words[random() % 12];
        // Seven is the longest word plus its space, whatever word was added. Ten words give 70,
        // which is not above the limit, and the eleventh gives 77, so a line has eleven words.
        lineLength += 7;
        if (lineLength > 70) {
            text += L"\r\n";
            lineLength = 0;
        } else {
            text += L' ';
        }
    }
    // Trims the overshoot to the exact size that the MB/s figures assume; the last word may be cut
    // short.
    text.resize(kTextBytes / 2);
    return CString(text.c_str(), int(text.size()));
}

// Stands for an open file whose text is already in memory, so no loading or decoding is part of
// the search times. The path is only a label and the line count a constant, not derived from the
// text.
class CTextItem : public IFileViewerItem {
public:
    explicit CTextItem(const CString& text) : m_text(text) {}
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetResultItem() override { return nullptr; }
    CString GetPath() override { return L"C:\\bench.txt"; }
    CString GetText() override { return m_text; }
    int GetLineCount() override { return 1; }
    bool IsNotice() override { return false; }

private:
    CString m_text;
};

// Supplies just the configuration and the current item; the other pointers are null and the
// notifications do nothing, so the document is measured without a window or a result list around
// it.
class CBenchApp : public IFileViewerApp {
public:
    CBenchApp(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
              const boost::shared_ptr<IFileViewerItem>& item)
        : m_config(config),
          m_item(item)
    {
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    HWND GetMainWindow() override { return nullptr; }
    void UpdateHitStatus(int, int, int, bool) override {}
    void OpenAtLine(int, const CString&, int) override {}
    void Notify(int) override {}
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() override { return nullptr; }
    boost::shared_ptr<IFileViewerItem> GetCurrentItem() override { return m_item; }
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override { return nullptr; }
    bool GetWordWrap() override { return false; }
    void SetWordWrap(bool) override {}

private:
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<IFileViewerItem> m_item;
};

// Seconds, not milliseconds, from a counter that does not follow changes of the system clock. Only
// differences between two readings mean anything.
double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// The content searcher alone, made and run as a viewer search makes and runs it.
double SearchDirectly(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, const CString& text, int* hits)
{
    // The clock starts before the parameters and the searcher are made, so their setup counts, as
    // it does in a background search.
    const double start = Now();
    boost::shared_ptr<INTERNAL_IFC::ISearchParms> parms;
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> resultMgr;
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
    CString message;
    if (FAILED(SEEKWELL::CreateSearchParms(config, 1, &parms, false, false)))
        return -1;
    parms->SetSearchText(L"needle");
    parms->SetFlags(0);
    // The order matters: each || stops at the first failure, so Initialize is reached only with a
    // manager that was created, and the searcher is asked for only from an initialized one. A
    // failure returns -1 and leaves *hits as it was.
    if (!parms->Validate(&message, 0) || FAILED(SEEKWELL::CreateResultMgr(config, &resultMgr)) ||
        FAILED(resultMgr->Initialize(parms, true, 0)) || FAILED(resultMgr->CreateContentSearcher(&searcher)))
        return -1;
    boost::shared_ptr<ITextLineList> lines;
    searcher->SearchText(text, &lines);
    // The lines found outlive the search, as a viewer search's hits do.
    const double seconds = Now() - start;
    *hits = lines ? lines->GetHitCount() : 0;
    return seconds;
}

// SearchAsync until WM_APP_VIEWER_SEARCH_DONE arrives, as the find bar sees it.
double SearchInBackground(CFileViewerDoc& doc, HWND notify, int* hits)
{
    const double start = Now();
    if (doc.GetSearchMgr()->SearchAsync(L"needle", 0, notify) != S_OK)
        return -1;
    // Read right after the start, on the same thread, so it is the number of this search. A done
    // message that comes in before the loop begins waits in the queue.
    const int id = doc.GetSearchMgr()->GetCurrentSearchId();
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the wait.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Comparing the number passes over a done message left from an earlier search, which would
        // stop the clock too early. Other messages are dispatched as usual.
        if (msg.hwnd == notify && msg.message == WM_APP_VIEWER_SEARCH_DONE && int(msg.lParam) == id)
            break;
        DispatchMessageW(&msg);
    }
    const double seconds = Now() - start;
    // Comes after the clock reading, so taking over the result is not timed, and before
    // GetSearchHits, which reads the hits from the document.
    doc.ApplySearchResult(id);
    boost::shared_ptr<ITextLineList> lines;
    doc.GetSearchHits(&lines);
    *hits = lines ? lines->GetHitCount() : 0;
    return seconds;
}

} // namespace

// MFC expects this object to exist before AfxWinInit runs in main.
CWinApp g_benchApp(L"ViewerSearchBench");

// Builds the text and one document, runs the paired rounds and prints the medians. The exit code
// checks the outcome and not the speed.
int main()
{
    AfxWinInit(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_HIDE);
    static CDynLinkLibrary* library = nullptr;
    PANEKIT::InitializeUILib(&library);
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
        return 1;
    const CString text = MakeText();
    CBenchApp app(config, boost::shared_ptr<IFileViewerItem>(new CTextItem(text)));
    // A message-only window: never shown, it just gives the done message a target. It is created
    // on this thread, so its messages arrive in the queue that SearchInBackground reads.
    HWND notify = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Paired rounds: the direct search and the viewer's, one after the other in each round (in turns first), so
    // that both see the same load; the medians of the rounds and of their ratios.
    std::vector<double> directs, backgrounds, ratios;
    int directHits = 0, backgroundHits = 0;
    {
        // The block ends the document before the notify window is destroyed, and app, declared
        // earlier, outlives the plain pointer stored in m_app.
        CFileViewerDoc doc;
        doc.m_app = &app;
        doc.LoadColors();
        for (int run = 0; run < kRuns; ++run) {
            double d, b;
            // Rounds 0, 2 and 4 start with the direct search, 1 and 3 with the background one, so
            // neither always profits from running second.
            if (run % 2 == 0) {
                d = SearchDirectly(config, text, &directHits);
                b = SearchInBackground(doc, notify, &backgroundHits);
            } else {
                b = SearchInBackground(doc, notify, &backgroundHits);
                d = SearchDirectly(config, text, &directHits);
            }
            directs.push_back(d);
            backgrounds.push_back(b);
            // Taken within the round: 0.55 s in the background against 0.50 s directly gives 1.1,
            // an overhead of a tenth.
            ratios.push_back(b / d);
        }
    }
    // The vector is passed by value, so the sorting leaves the caller's values in round order.
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double direct = median(directs), background = median(backgrounds);
    const double megabytes = double(kTextBytes) / 1e6;
    printf("text: %.0f MB of UTF-16, %d hits (content searcher), %d hits (viewer search)\n", megabytes, directHits,
           backgroundHits);
    printf("content searcher directly: %.1f MB/s (%.3f s, median of %d paired rounds)\n", megabytes / direct, direct,
           kRuns);
    printf("viewer background search:  %.1f MB/s (%.3f s, median of %d paired rounds)\n", megabytes / background,
           background, kRuns);
    printf("RESULT viewer.search_direct_mb_s %.1f MB/s\n", megabytes / direct);
    printf("RESULT viewer.search_async_mb_s %.1f MB/s\n", megabytes / background);
    // The median of the rounds' own ratios, which can differ from the ratio of the two medians
    // printed above.
    printf("RESULT viewer.search_overhead %.3f x\n", median(ratios));
    DestroyWindow(notify);
    // Succeeds only if both ways found the same number of hits and at least one. The counts are
    // those of the last round, as each run overwrites them.
    return directHits == backgroundHits && directHits > 0 ? 0 : 1;
}
