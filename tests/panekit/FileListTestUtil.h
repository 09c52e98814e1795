/*
 * Lets a test steer and observe the background work of a file list document. A test marks items
 * with MarkReady and Hold, lets the document ask CRowSource for cell data, and then reads Calls,
 * ComputedOrder or Computations to see what was computed, how often and in which order. One mutex
 * guards those records, since requests and questions may come from different threads, and it is
 * not held while a computation waits. The test ends the waiting by setting the release event
 * itself. CNoticeWindow works apart from this and stores a time for each notice its thread
 * dispatches.
 */
#pragma once
// A column, a row source whose values can be held back, and a window that counts the worker's notices:
// what a file list document needs around it in the tests.
#include <windows.h>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>
#include <boost/enable_shared_from_this.hpp>
#include "FileListDocument.h"

namespace FileListTest {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

// An instance must be owned by a boost::shared_ptr before GetSharedPtr is called, because
// shared_from_this throws without an owner.
class CColumn : public INTERNAL_IFC::ICustomListColumn, public boost::enable_shared_from_this<CColumn>
{
public:
    explicit CColumn(COLUMN::ColumnType type) : type(type) {}
    void GetSharedPtr(boost::shared_ptr<ICustomListColumn>* self) override { *self = shared_from_this(); }
    void LoadSettings(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&) override {}
    void SaveSettings(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&) override {}
    bool GetSortAscendingDefault() override { return true; }
    int GetPosition() override { return 0; }
    int GetWidth() override { return 100; }
    CString GetName() override { return L"Column"; }
    int GetAlignment() override { return 0; }
    bool IsVisible() override { return true; }
    void SetActive(bool) override {}
    bool IsActive() override { return true; }
    COLUMN::ColumnType GetType() override { return type; }
    CString GetFilterText() override { return CString(); }
    bool GetSortAscending() override { return true; }
    void SetAutoWidth(int) override {}
    int GetAutoWidth() override { return 0; }
    void SetSortAscending(bool) override {}
    void SetPosition(int) override {}
    void SetWidth(int) override {}
    void SetVisible(bool) override {}
    int GetDefaultWidth() override { return 100; }
    void SetFilterText(const CString&) override {}
    // The column gives no text of its own; cell text in these tests comes from
    // CRowSource::GetCellData.
    HRESULT GetCellText(const ItemPtr&, CString*) override { return E_NOTIMPL; }
    // All items compare equal, so sorting by this column expresses no preference between two rows.
    int CompareItems(const ItemPtr&, const ItemPtr&) override { return 0; }
    bool MatchesFilter(const ItemPtr&) override { return true; }
    COLUMN::ColumnType type;
};

// Quick values are "quick", full values "full:<n>" after n computations of that cell. A cell is ready when
// marked so. A computation of an item that is held waits until released or cancelled (bounded).
class CRowSource : public INTERNAL_IFC::IFileListRowSource
{
public:
    // One recorded GetCellData request. The pointers serve to identify the item and the status;
    // they own nothing, so do not dereference them once the caller may have released the objects.
    struct Call
    {
        INTERNAL_IFC::IContainerItem* item;
        int kind;
        INTERNAL_IFC::IRunningStatus* status;
        DWORD thread;
    };
    // The event is manual-reset and starts unset: once a test sets it, it lets go every
    // computation that is waiting and every later held one too.
    CRowSource() : release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~CRowSource() { CloseHandle(release); }

    // Readiness depends on the item alone; the column and the last argument are ignored, so
    // marking an item makes all its cells ready.
    bool IsValueReady(INTERNAL_IFC::ICustomListColumn*, const ItemPtr& item, int) override
    {
        std::lock_guard<std::mutex> guard(lock);
        return ready.count(item.get()) != 0;
    }
    // Every request is recorded before anything else, and only kind 2 counts as a computation and
    // can be held. The number in the text is taken under the lock, so two concurrent computations
    // of one item get different numbers.
    HRESULT GetCellData(INTERNAL_IFC::ICustomListColumn*, const ItemPtr& item, int kind, CString* text,
                        INTERNAL_IFC::IRunningStatus* status) override
    {
        int computed = 0;
        bool hold = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            calls.push_back(Call{item.get(), kind, status, GetCurrentThreadId()});
            if (kind == 2)
                computed = ++computations[item.get()];
            hold = kind == 2 && held.count(item.get()) != 0;
        }
        // The waiting happens after the lock is released; otherwise a test calling Calls or
        // MarkReady during a held computation would block until it ended.
        if (hold)
        {
            // Set before the first wait, so a test can poll this flag to know that a computation
            // has reached the hold.
            holding = true;
            // At most 1000 waits of 10 ms, so about ten seconds, after which the value is
            // delivered anyway. Cancellation is looked at after each wait that times out.
            for (int i = 0; i < 1000 && WaitForSingleObject(release, 10) == WAIT_TIMEOUT; ++i)
                if (status && status->IsCancelled())
                {
                    // A cancelled computation still writes its text and returns S_OK below;
                    // whether the value is kept is left to the caller.
                    sawCancel = true;
                    break;
                }
        }
        if (kind == 1)
            *text = L"quick";
        else if (kind == 2)
            text->Format(L"full:%d", computed);
        return S_OK;
    }
    HRESULT GetCellNumber(INTERNAL_IFC::ICustomListColumn*, const ItemPtr&, int64_t*) override { return S_FALSE; }
    HRESULT GetCellTextColor(INTERNAL_IFC::ICustomListColumn*, const ItemPtr&, COLORREF*) override { return S_FALSE; }

    // An item that was never computed gives 0. The lookup adds an entry for it, which is why even
    // this reading call needs the lock.
    int Computations(INTERNAL_IFC::IContainerItem* item)
    {
        std::lock_guard<std::mutex> guard(lock);
        return computations[item];
    }
    // Returns a copy, so the caller can go through it while a worker keeps adding calls.
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
    // The items whose full value was computed, in order.
    std::vector<INTERNAL_IFC::IContainerItem*> ComputedOrder()
    {
        // The order is that in which computations began, not ended, because a call is recorded
        // before it is held. An item computed twice appears twice.
        std::vector<INTERNAL_IFC::IContainerItem*> order;
        for (const Call& call : Calls())
            if (call.kind == 2)
                order.push_back(call.item);
        return order;
    }
    // Changes only the answer of IsValueReady; computing a value does not mark its item ready.
    void MarkReady(INTERNAL_IFC::IContainerItem* item)
    {
        std::lock_guard<std::mutex> guard(lock);
        ready.insert({item, true});
    }
    // Affects computations that start afterwards; one already past the check is not stopped. A
    // second Hold of the same item changes nothing.
    void Hold(INTERNAL_IFC::IContainerItem* item)
    {
        std::lock_guard<std::mutex> guard(lock);
        held.insert({item, true});
    }

    std::mutex lock;
    std::map<INTERNAL_IFC::IContainerItem*, bool> ready;
    std::map<INTERNAL_IFC::IContainerItem*, bool> held;
    std::map<INTERNAL_IFC::IContainerItem*, int> computations;
    std::vector<Call> calls;
    HANDLE release;
    std::atomic<bool> holding{false};
    std::atomic<bool> sawCancel{false};
};

// A message-only window that counts the notices it gets and when.
class CNoticeWindow
{
public:
    CNoticeWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"FileListTestNotices";
        // For a second window in the same process the registration fails because the class already
        // exists, and the window is then created from the existing class.
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        // Messages sent during CreateWindowExW arrive before this pointer is set, which is why
        // Proc checks it for null.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CNoticeWindow() { DestroyWindow(hwnd); }
    HWND hwnd;
    // Milliseconds from GetTickCount64, taken when the notice is dispatched and not when it was
    // posted, so the window's thread must pump messages for entries to appear.
    std::vector<ULONGLONG> times;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP + 216)
        {
            auto self = reinterpret_cast<CNoticeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (self)
                self->times.push_back(GetTickCount64());
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

} // namespace FileListTest
