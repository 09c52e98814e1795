#pragma once
// The background worker of one file list document: quick and real icons of rows, and slow column values.
// New requests are served newest first; real icons only when no new request waits. Finished records are
// announced to the grid with WM_APP_COLUMN_VALUES_READY, at most once per 200 ms.
#include <afxmt.h>
#include <functional>
#include <list>
#include <set>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>

#include "CustomListColumn.h"
#include "ContainerItem.h"
#include "VNCriticalSection.h"
#include "WorkProgress.h"

#ifndef WM_APP_COLUMN_VALUES_READY
#define WM_APP_COLUMN_VALUES_READY (WM_APP + 216)
#endif

class CFileListDoc;

class CColumnWorkThread : public INTERNAL_IFC::IRunningStatus
{
public:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;
    typedef boost::shared_ptr<INTERNAL_IFC::ICustomListColumn> ColumnPtr;
    typedef std::function<long(const ColumnPtr&, const ItemPtr&, CString*, INTERNAL_IFC::IRunningStatus*)> ValueFn;

    enum { STATE_QUICK_ICON = 1, STATE_REAL_ICON = 2, STATE_COLUMN_VALUE = 3 };
    // How often at most a batch of records is announced.
    static const ULONGLONG kPostInterval = 200;

    struct CCheckEntry
    {
        ItemPtr item;
        int state = STATE_QUICK_ICON;
        ColumnPtr column;
        ValueFn valueFn;
    };
    struct CCheckResult
    {
        int kind;
        ItemPtr item;
        // The image index for icons, the column's type for a value.
        int value;
    };

    CColumnWorkThread(CFileListDoc* document, const boost::shared_ptr<CVNCriticalSection>& lock);
    ~CColumnWorkThread() override;

    bool IsCancelled() override;
    void Stop();

    void AddIconCheck(const ItemPtr& item, HWND window);
    void AddColumnCheck(const ItemPtr& item, const ColumnPtr& column, HWND window, ValueFn valueFn);
    boost::shared_ptr<CCheckEntry>& PopNext(boost::shared_ptr<CCheckEntry>& out);
    void Run();

    // Under the document's lock.
    void ClearQueues();
    // Takes the finished records (under the document's lock).
    void TakeResults(std::vector<CCheckResult>* results);
    size_t GetQueuedCount();

private:
    void Enqueue(const boost::shared_ptr<CCheckEntry>& entry, HWND window);
    void Serve(const boost::shared_ptr<CCheckEntry>& entry, bool* pending);

    // The item and column of every value queued or being computed: asked again meanwhile (a repaint before the
    // first result), it is not queued a second time.
    std::set<std::pair<const void*, const void*>> m_pendingValues;
    std::list<boost::shared_ptr<CCheckEntry>> m_newQueue;
    std::list<boost::shared_ptr<CCheckEntry>> m_realIconQueue;
    std::vector<CCheckResult> m_results;
    boost::shared_ptr<CVNCriticalSection> m_lock;
    CEvent* m_event;
    CFileListDoc* m_document;
    volatile LONG m_stop;
    HWND m_window;
};

UINT ColumnWorkThreadProc(LPVOID worker);
