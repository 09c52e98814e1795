#pragma once
// The host as the file viewer sees it: the current result item with its decoded text, the settings, the
// search terms, and what the viewer tells the host.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include "FileViewerApp.h"
#include "HostDocument.h"

namespace HOST {

class CViewerItem : public IFileViewerItem, public IFileViewerItemDisplay {
public:
    // Files above this size are not read for the viewer (256 MB).
    static const uint64_t kSizeLimit = 256ull << 20;

    // Reads the item's text now: through its token for an archive entry, as the contents search decoded it.
    // cancelled (when given) is polled between the steps; a cancelled read leaves a notice.
    explicit CViewerItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                         const volatile LONG* cancelled = nullptr);
    // A message shown instead of a file (about item, when given).
    static boost::shared_ptr<CViewerItem> MakeNotice(
        const CString& text, const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item = nullptr);

    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetResultItem() override { return m_item; }
    CString GetPath() override { return m_path; }
    CString GetText() override { return m_text; }
    int GetLineCount() override { return m_lines; }
    bool IsNotice() override { return m_notice; }
    CStringA GetDisplayText() override { return m_display; }

    // The file on disk was written, replaced or removed since it was read (files on disk only).
    bool IsStale() const;
    // Gives the result item the hit lines found in its text while it was read (on the UI thread).
    void GiveHitLines();

private:
    CViewerItem() = default;
    void SetNotice(const CString& text);

    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    // Holds an extracted copy of an archive entry in being while the item is shown.
    boost::shared_ptr<IAccessToken> m_access;
    CString m_path, m_text;
    CStringA m_display;
    int m_lines = 0;
    bool m_notice = false;
    boost::shared_ptr<ITextLineList> m_hitLines;
    // What the file on disk was when it was read; unset for archive entries and notices.
    bool m_stamped = false;
    uint64_t m_size = 0;
    FILETIME m_written = {};
};

class CViewerApp : public IFileViewerApp, public IFileViewerApp2
{
public:
    CViewerApp(HWND mainWindow, const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
               const boost::shared_ptr<CHostDocument>& document);
    // Stops a load under way and waits for its thread.
    ~CViewerApp() override;
    // The host's answer to the viewer's wish to reload (set by the window that shows the viewer).
    std::function<void()> onReload;

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    HWND GetMainWindow() override { return m_main; }
    void UpdateHitStatus(int secondaryHits, int primaryHits, int shownHits, bool searchChanged) override;
    void OpenAtLine(int kind, const CString& path, int line) override;
    void Notify(int code) override { m_lastNotify = code; }
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() override { return m_searchHistory; }
    // The history of the find bar's search combo; none until the host gives one.
    void SetSearchHistory(const boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>& history) { m_searchHistory = history; }
    // A file that changed on disk since it was read is read again (a notice when it is gone).
    boost::shared_ptr<IFileViewerItem> GetCurrentItem() override;
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override;
    bool GetWordWrap() override;
    void SetWordWrap(bool wrap) override;

    // Small files are read at once; larger ones on a worker thread, a notice saying so shown meanwhile.
    HRESULT ChangeOpenFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) override;
    void OpenItemAtLine(const boost::shared_ptr<IFileViewerItem>& item, int line) override;

    // Shows text instead of a result (why none is shown); a load under way is stopped.
    void ShowNotice(const CString& text);
    // Shows the first result of selected; without one, the notice whyNone. A result already shown stays.
    void ShowSelection(INTERNAL_RESULT_LIST::IResultList* selected, const CString& whyNone);
    // Stops the load under way (Escape does so too); the viewer says that it was stopped. False when none ran.
    bool CancelLoad();
    bool IsLoading() const { return m_job != nullptr; }
    // Files up to this many bytes are read on the UI thread.
    void SetReadAtOnceSize(uint64_t bytes) { m_readAtOnce = bytes; }
    // Workers wait (bounded) for this event before they read: lets a test see a load under way.
    void HoldLoadsUntil(HANDLE gate) { m_gate = gate; }

    int LastHitStatus(int which) const { return m_hits[which]; }
    int OpenedLine() const { return m_openedLine; }

private:
    struct CLoadJob;
    void StartLoad(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, uint64_t size);
    void RetireJob();
    void OnLoaded(CLoadJob* job);
    void Reload();
    // Makes item current and tells the viewer; the last item is freed on a thread of its own.
    void Show(const boost::shared_ptr<IFileViewerItem>& item);
    void ReleaseLater(boost::shared_ptr<IFileViewerItem> item);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);

    HWND m_main;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> m_searchHistory;
    boost::shared_ptr<CHostDocument> m_document;
    boost::shared_ptr<IFileViewerItem> m_current;
    // The result the viewer shows or loads; empty with a notice.
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_shownResult;
    // Its path when it was shown: a rename makes the viewer show it again.
    CString m_shownPath;
    // The notice shown for an empty selection, so that it is not shown again and again.
    CString m_noticeText;
    uint64_t m_readAtOnce = 1u << 20;
    // The load under way, and stopped loads whose threads have not been joined yet.
    std::unique_ptr<CLoadJob> m_job;
    std::vector<std::unique_ptr<CLoadJob>> m_retired;
    // Threads that free large items the viewer no longer shows.
    struct CReleaser {
        std::thread worker;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<CReleaser> m_releasers;
    // Receives the workers' posted completions.
    HWND m_window = nullptr;
    HHOOK m_hook = nullptr;
    HANDLE m_gate = nullptr;
    int m_hits[3] = {-1, 0, 0};
    int m_lastNotify = 0, m_openedLine = 0;
};

} // namespace HOST
