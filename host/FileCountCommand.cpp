/*
 * Counts the files and folders under a chosen folder behind a progress dialog and reports the
 * totals. RunFileCountCommand asks for the folder and words the result; CountFiles sets up the
 * dialog, the running task and the stop flag, and hands the walk to CFileCounter. A stop can come
 * from the dialog or from the task list, and both end the walk with the partial counts kept. When
 * a picture path is given, a timer and the global g_picture join in: the walk pauses at the
 * halfway point until TakePicture has saved the dialog.
 */
#include "FileCountCommand.h"
#include "NumberText.h"
#include <afxdlgs.h>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include "HostTasks.h"
#include "PngFile.h"
#include "Panekit.h"

namespace {
const UINT_PTR kPictureTimer = 0x4C31;

// Walks a folder tree depth-first; the top-level subfolders give the percentage.
class CFileCounter
{
public:
    // afterFolder runs after each top-level folder with its number and the count of them; task, when given,
    // is the count as a running task: it shows the progress text, and a stop asked of it ends the count.
    CFileCounter(INTERNAL_IFC::IWorkProgress* progress, std::function<void(size_t, size_t)> afterFolder,
                 HOST::CActionTask* task = nullptr, const std::atomic<bool>* stop = nullptr)
        : m_progress(progress),
          m_afterFolder(std::move(afterFolder)),
          m_task(task),
          m_stop(stop)
    {
    }

    // The root is listed in full before any subfolder is walked, since the number of top-level
    // folders is the total for the progress. With 4 of them, finishing the second reports 2 of 4.
    // Files directly in the root are counted but move no progress.
    long Count(const std::wstring& root, HOST::FileCount* count)
    {
        std::vector<std::wstring> topFolders;
        ForEachEntry(root, [&](const std::wstring& path, bool isFolder) {
            if (isFolder)
                topFolders.push_back(path);
            else
                ++count->files;
        });
        for (size_t i = 0; i < topFolders.size() && !Cancelled(); ++i) {
            ++count->folders;
            Walk(topFolders[i], count);
            Report(static_cast<int64_t>(i + 1), static_cast<int64_t>(topFolders.size()), topFolders[i], *count);
            if (m_afterFolder)
                m_afterFolder(i + 1, topFolders.size());
        }
        return S_OK;
    }

private:
    template <class F>
    void ForEachEntry(const std::wstring& folder, F&& visit)
    {
        WIN32_FIND_DATAW data;
        // A folder that cannot be listed adds nothing below it, though the caller has already
        // counted the folder itself.
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            // Directories that are reparse points, such as junctions, are not entered, so a link
            // back to a parent cannot make the walk endless.
            bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                            !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            visit(folder + L"\\" + name, isFolder);
        } while (!Cancelled() && FindNextFileW(find, &data));
        FindClose(find);
    }

    void Walk(const std::wstring& folder, HOST::FileCount* count)
    {
        ForEachEntry(folder, [&](const std::wstring& path, bool isFolder) {
            if (isFolder) {
                ++count->folders;
                Walk(path, count);
            } else if (++count->files % 200 == 0) {
                Report(-1, 0, folder, *count);
            }
        });
    }

    // position < 0: only the text changes.
    void Report(int64_t position, int64_t total, const std::wstring& folder, const HOST::FileCount& count)
    {
        // A negative position keeps the last one, so the bar stands still while the text changes.
        // The starting values, 0 of 1, serve reports made before the first top-level folder is
        // done.
        if (position >= 0) {
            m_position = position;
            m_total = total;
        }
        wchar_t text[MAX_PATH + 64];
        swprintf(text, MAX_PATH + 64, L"%ls files: %ls", HOST::GroupedNumber(count.files).c_str(), folder.c_str());
        m_progress->SetProgress(m_position, m_total, text);
        if (m_task)
            m_task->SetStatusText(text);
    }
    bool Cancelled() const { return m_progress->IsCancelled() || (m_stop && m_stop->load()); }

    INTERNAL_IFC::IWorkProgress* m_progress;
    std::function<void(size_t, size_t)> m_afterFolder;
    HOST::CActionTask* m_task;
    const std::atomic<bool>* m_stop;
    int64_t m_position = 0;
    int64_t m_total = 1;
};

// The picture of the progress dialog for the screenshot run: taken by a timer of the UI thread, which runs
// inside the dialog's modal loop.
struct CPictureRequest
{
    std::wstring path;
    std::atomic<bool> taken{false};
};
// Points to a local of CountFiles, so it is set only while that call runs with a picture path. The
// timer callback has no parameter of its own to carry it.
CPictureRequest* g_picture = nullptr;

void CALLBACK TakePicture(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_picture || g_picture->taken)
        return;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND hwnd, LPARAM found) -> BOOL {
        wchar_t title[64] = {};
        GetWindowTextW(hwnd, title, 64);
        if (IsWindowVisible(hwnd) && wcsncmp(title, L"Action:", 7) == 0) {
            *reinterpret_cast<HWND*>(found) = hwnd;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&dialog));
    // The dialog may not be up yet; the timer stays alive and the next tick looks again.
    if (!dialog)
        return;
    KillTimer(nullptr, id);
    HOST::SaveWindowAsPng(dialog, g_picture->path);
    // Set last, because it releases the held count, after which the dialog may close.
    g_picture->taken = true;
}
} // namespace

namespace HOST {

FileCount CountFiles(CWnd* parent, const std::wstring& folder, const std::wstring& pngPath, CRunningTasks* tasks)
{
    FileCount count;
    std::unique_ptr<CDialog> dialog(PANEKIT::CreateProgressDialog(parent));
    IWorkProgressDialog* runner = dynamic_cast<IWorkProgressDialog*>(dialog.get());
    // Also covers a null dialog, since the cast of a null pointer is null.
    if (!runner) {
        count.result = E_FAIL;
        return count;
    }
    CPictureRequest picture;
    picture.path = pngPath;
    UINT_PTR timer = 0;
    if (!pngPath.empty()) {
        g_picture = &picture;
        // With no window, SetTimer ignores the id passed and returns a new one, so the returned
        // value is what must be given to KillTimer.
        timer = SetTimer(nullptr, kPictureTimer, 250, TakePicture);
    }
    // Listed as a running task while it counts; stopped from the list it ends as a cancel would.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    boost::shared_ptr<CActionTask> task(new CActionTask(L"Counting files", [stop] { stop->store(true); }));
    if (tasks)
        tasks->Add(task);
    bool waitForPicture = !pngPath.empty();
    count.result = runner->DoAction(L"Counting files", !waitForPicture, [&](INTERNAL_IFC::IWorkProgress* progress) {
        // The screenshot run holds the count halfway until the dialog's picture is taken (at most 10 s).
        auto holdForPicture = [&](size_t done, size_t total) {
            // With 5 top-level folders the hold begins after the third, the first for which 2 *
            // done reaches 5.
            for (int i = 0; waitForPicture && 2 * done >= total && i < 1000 && !picture.taken &&
                            !progress->IsCancelled() && !stop->load();
                 ++i)
                Sleep(10);
        };
        return CFileCounter(progress, holdForPicture, task.get(), stop.get()).Count(folder, &count);
    });
    task->End();
    if (tasks)
        tasks->Remove(task.get());
    // Count returns S_OK even when stopped, so a stop from the task list is turned into S_FALSE
    // here, which the caller reads as cancelled. A failure code stays as it is.
    if (stop->load() && count.result == S_OK)
        count.result = S_FALSE;
    if (timer)
        KillTimer(nullptr, timer);
    // A timer message already queued can still arrive after KillTimer; TakePicture then finds null
    // instead of a pointer to a dead local.
    g_picture = nullptr;
    return count;
}

// Closing the folder picker without a choice ends the command silently. The empty picture path
// means no timer and no hold.
void RunFileCountCommand(CWnd* parent, CRunningTasks* tasks)
{
    CFolderPickerDialog picker(nullptr, 0, parent);
    if (picker.DoModal() != IDOK)
        return;
    std::wstring folder = picker.GetPathName().GetString();
    FileCount count = CountFiles(parent, folder, std::wstring(), tasks);
    CString text;
    // Tested by value first, because S_FALSE is a success code: FAILED would not catch it and a
    // partial count would be worded as complete.
    if (count.result == S_FALSE)
        text.Format(L"The count was cancelled after %ls files in %ls folders.", GroupedNumber(count.files).c_str(),
                    GroupedNumber(count.folders).c_str());
    else if (FAILED(count.result))
        text.Format(L"The files could not be counted (0x%08x).", static_cast<unsigned>(count.result));
    else
        text.Format(L"%ls holds %ls files in %ls folders.", folder.c_str(), GroupedNumber(count.files).c_str(),
                    GroupedNumber(count.folders).c_str());
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

} // namespace HOST
