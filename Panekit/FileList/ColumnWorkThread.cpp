// The column worker of a file list document.
#include "ColumnWorkThread.h"

#include <objbase.h>
#include <shellapi.h>
#include <boost/make_shared.hpp>

#include "CrashRpt.h"
#include "FileListDoc.h"
#include "VNCritSecLock.h"
#include "resultitemwrapper.h"
#include "shellfunc.h"

// The event resets itself: each signal releases one wait of the worker.
CColumnWorkThread::CColumnWorkThread(CFileListDoc* document, const boost::shared_ptr<CVNCriticalSection>& lock)
    : m_lock(lock), m_event(new CEvent(FALSE, FALSE)), m_document(document), m_stop(0), m_window(NULL)
{
}

CColumnWorkThread::~CColumnWorkThread()
{
    delete m_event;
}

// Exchanging 0 for 0 leaves the flag as it is and serves as an atomic read across threads.
bool CColumnWorkThread::IsCancelled()
{
    return InterlockedCompareExchange(&m_stop, 0, 0) != 0;
}

// The flag is set before the event, so a worker woken by it already sees the stop. This does not
// wait for the thread to end.
void CColumnWorkThread::Stop()
{
    InterlockedExchange(&m_stop, 1);
    m_event->SetEvent();
}

// The first window given is kept for the announcements; later ones are ignored. Requests are added
// at the back, where PopNext also takes them, which puts the newest first.
void CColumnWorkThread::Enqueue(const boost::shared_ptr<CCheckEntry>& entry, HWND window)
{
    CVNCritSecLock lock(m_lock.get());
    if (!m_window)
        m_window = window;
    m_newQueue.push_back(entry);
    m_event->SetEvent();
}

void CColumnWorkThread::AddIconCheck(const ItemPtr& item, HWND window)
{
    auto entry = boost::make_shared<CCheckEntry>();
    entry->item = item;
    entry->state = STATE_QUICK_ICON;
    Enqueue(entry, window);
}

void CColumnWorkThread::AddColumnCheck(const ItemPtr& item, const ColumnPtr& column, HWND window, ValueFn valueFn)
{
    auto entry = boost::make_shared<CCheckEntry>();
    entry->item = item;
    entry->state = STATE_COLUMN_VALUE;
    entry->column = column;
    entry->valueFn = std::move(valueFn);
    {
        CVNCritSecLock lock(m_lock.get());
        // The insert fails for a pair that is already queued or being computed, and the new
        // request is dropped.
        if (!m_pendingValues.insert(std::make_pair(item.get(), column.get())).second)
            return;
    }
    Enqueue(entry, window);
}

// Leaves out empty when both queues are, which Run takes as its cue to wait.
boost::shared_ptr<CColumnWorkThread::CCheckEntry>& CColumnWorkThread::PopNext(boost::shared_ptr<CCheckEntry>& out)
{
    CVNCritSecLock lock(m_lock.get());
    out.reset();
    if (!m_newQueue.empty())
    {
        out = m_newQueue.back();
        m_newQueue.pop_back();
    }
    else if (!m_realIconQueue.empty())
    {
        out = m_realIconQueue.back();
        m_realIconQueue.pop_back();
    }
    return out;
}

void CColumnWorkThread::ClearQueues()
{
    CVNCritSecLock lock(m_lock.get());
    m_newQueue.clear();
    m_realIconQueue.clear();
    m_results.clear();
    m_pendingValues.clear();
}

// Appends to what the caller already holds and empties the worker's own list under the same lock,
// so a record is handed over once.
void CColumnWorkThread::TakeResults(std::vector<CCheckResult>* results)
{
    CVNCritSecLock lock(m_lock.get());
    results->insert(results->end(), m_results.begin(), m_results.end());
    m_results.clear();
}

size_t CColumnWorkThread::GetQueuedCount()
{
    CVNCritSecLock lock(m_lock.get());
    return m_newQueue.size() + m_realIconQueue.size();
}

void CColumnWorkThread::Serve(const boost::shared_ptr<CCheckEntry>& entry, bool* pending)
{
    CResultItemWrapper item(entry->item);
    int image = -1;
    // Copied now because a quick icon's entry changes its state below when it is queued again: its
    // record must still say STATE_QUICK_ICON, not STATE_REAL_ICON.
    int kind = entry->state;
    if (entry->state == STATE_QUICK_ICON)
    {
        INTERNAL_IFC::IContainerItemAttributes* attributes = item.GetAttributes();
        const bool folder = attributes && attributes->IsFolder();
        // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and attributes without touching
        // the file, which gives a fast first icon. Items whose path exists are queued a second
        // time for the real one.
        image = m_document->GetShellIcon(item, folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL,
                                         SHGFI_ICON | SHGFI_ADDOVERLAYS | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON,
                                         false);
        if (PathExists(item.GetDisplayPath()))
        {
            CVNCritSecLock lock(m_lock.get());
            entry->state = STATE_REAL_ICON;
            m_realIconQueue.push_back(entry);
        }
    }
    else if (entry->state == STATE_REAL_ICON)
        // With the shell's overlays, so that a shortcut shows its link arrow.
        image = m_document->GetShellIcon(item, 0, SHGFI_ICON | SHGFI_ADDOVERLAYS | SHGFI_SMALLICON, true);
    else
    {
        CString text;
        // Runs without the lock, since it may be slow and others need the queues meanwhile. The
        // worker passes itself so that the function can ask whether to stop.
        entry->valueFn(entry->column, entry->item, &text, this);
        // Kept, so that a value its host never reports ready is computed only once. Stored and no longer
        // pending under one lock: a request in between would compute it again.
        CVNCritSecLock lock(m_lock.get());
        // After a stop the text may be incomplete, so it is not stored.
        if (!IsCancelled())
            m_document->StoreComputedValue(entry->column, entry->item, text);
        m_pendingValues.erase(std::make_pair(entry->item.get(), entry->column.get()));
        m_results.push_back(CCheckResult{STATE_COLUMN_VALUE, entry->item, static_cast<int>(entry->column->GetType())});
        *pending = true;
        return;
    }
    // A negative index means no icon was found; no record is made for it.
    if (image >= 0)
    {
        CVNCritSecLock lock(m_lock.get());
        m_results.push_back(CCheckResult{kind, entry->item, image});
        *pending = true;
    }
}

// COM is set up for this thread before the first request is served, and both ways out undo it.
void CColumnWorkThread::Run()
{
    CoInitialize(NULL);
    ULONGLONG lastPost = GetTickCount64();
    bool pending = false;
    if (IsCancelled())
    {
        CoUninitialize();
        return;
    }
    for (;;)
    {
        boost::shared_ptr<CCheckEntry> entry;
        PopNext(entry);
        if (entry)
            Serve(entry, &pending);
        if (pending)
        {
            HWND window;
            {
                CVNCritSecLock lock(m_lock.get());
                window = m_window;
            }
            // After a post at 1000 ms, a result finished at 1100 stays pending and is announced on
            // the first pass later than 1200, together with what was finished in between. Without
            // a window, pending also stays set.
            if (window && GetTickCount64() > lastPost + kPostInterval)
            {
                PostMessageW(window, WM_APP_COLUMN_VALUES_READY, 0, 0);
                lastPost = GetTickCount64();
                pending = false;
            }
        }
        // Waits only when there was nothing to serve. Enqueue and Stop end the wait early; the
        // timeout is needed so that held-back results are still announced when no new request
        // comes.
        if (!entry)
            WaitForSingleObject(m_event->m_hObject, static_cast<DWORD>(kPostInterval));
        entry.reset();
        if (IsCancelled())
        {
            CoUninitialize();
            return;
        }
    }
}

// The crash handler is installed per thread, and removed only if installing it succeeded (0). A
// null worker ends the thread with exit code 1.
UINT ColumnWorkThreadProc(LPVOID parameter)
{
    auto worker = static_cast<CColumnWorkThread*>(parameter);
    int installed = crInstallToCurrentThread2(0);
    if (worker)
        worker->Run();
    if (installed == 0)
        crUninstallFromCurrentThread();
    return worker ? 0 : 1;
}
