#pragma once
// Runs a viewer document's searches, in the background on one task group or at once, and keeps those whose
// id was current when they were made. Ids come from one counter for the whole process.
#include <atomic>
#include <memory>
#include <vector>
#include <ppl.h>
#include "VNCriticalSection.h"
#include "FileViewerDocIfc.h"

class CFileViewerSearchMgr : public INTERNAL_IFC::IFileViewerSearchMgr {
public:
    explicit CFileViewerSearchMgr(INTERNAL_IFC::IFileViewerDoc* document);
    // Cancels every kept search and waits for every scheduled task.
    ~CFileViewerSearchMgr() override;

    int GetCurrentSearchId() override;
    HRESULT RepeatLastSearch() override;
    HRESULT SearchAsync(const CString& text, int flags, HWND notify) override;
    HRESULT SearchSync(const CString& text, int flags, CString* errorText) override;
    void CancelAll(bool wait) override;
    void FindSearch(boost::shared_ptr<INTERNAL_IFC::IFileViewerSearch>* search, int id) override;

    // The next id of the process-wide counter (the first is 1).
    static int NextSearchId();

private:
    typedef boost::shared_ptr<INTERNAL_IFC::IFileViewerSearch> SearchPtr;

    HRESULT RunSearch(const boost::shared_ptr<IFileViewerItem>& item, const CString& text, int flags, SearchPtr* search,
                      int id, HWND notify);
    void ClearHostSearch();
    HRESULT StartSearch(const CString& text, int flags, HWND notify);
    HRESULT RunSyncSearch(const CString& text, int flags);

    CVNCriticalSection m_lock;
    INTERNAL_IFC::IFileViewerDoc* m_document;
    std::vector<SearchPtr> m_searches;
    // Made on the first background search; waited for by the destructor.
    std::unique_ptr<Concurrency::task_group> m_tasks;
    std::atomic<int> m_currentId;
};
