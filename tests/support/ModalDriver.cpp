/*
 * Answers dialogs and menus that block the thread under test, from a watcher thread that looks for
 * new visible windows of this process. A test queues its expected windows with Expect before
 * making the blocking call; the watcher matches them in that order, records what each window
 * showed and runs its action. Dialogs and menus that nobody expected are closed after a grace
 * time, so a test fails instead of hanging. The test thread and the watcher share one State, whose
 * lists and counter are guarded by its lock.
 */
#include "TestSupport.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace TestSupport {

namespace {

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// Texts of another thread's window: WM_GETTEXT with a time-out, so a busy owner never blocks the driver.
std::wstring TextOf(HWND hwnd)
{
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &len))
        return {};
    // One extra character leaves room for the terminator. The text may change between the two
    // messages, so the final length comes from the second answer.
    std::wstring text(len + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, len + 1, reinterpret_cast<LPARAM>(&text[0]),
                             SMTO_ABORTIFHUNG, 1000, &got))
        return {};
    text.resize(got);
    return text;
}

// A single & is dropped and a doubled one becomes one: "&Save" gives "Save" and "A&&B" gives
// "A&B", because the second & is followed by a letter. A trailing & stays.
std::wstring WithoutMnemonic(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size() && text[i + 1] != L'&')
            continue;
        out += text[i];
    }
    return out;
}

// These are the system's window classes for dialog boxes and popup menus.
bool IsDriverClass(const std::wstring& cls)
{
    return cls == L"#32770" || cls == L"#32768";
}

// The top two bits of the second lParam mark the key as previously down and now released, as in a
// real key-up.
void PostKey(HWND hwnd, UINT vk)
{
    PostMessageW(hwnd, WM_KEYDOWN, vk, 0);
    PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000000);
}

} // namespace

std::wstring SeenWindow::AllText() const
{
    std::wstring all;
    for (const auto& t : texts) {
        if (!all.empty())
            all += L'\n';
        all += t;
    }
    return all;
}

SeenWindow DescribeWindow(HWND hwnd)
{
    SeenWindow seen;
    seen.hwnd = hwnd;
    seen.className = ClassOf(hwnd);
    seen.caption = TextOf(hwnd);
    // The enumeration reaches nested children too; windows without text are left out.
    EnumChildWindows(hwnd, [](HWND child, LPARAM lp) -> BOOL {
        auto* texts = reinterpret_cast<std::vector<std::wstring>*>(lp);
        std::wstring t = TextOf(child);
        if (!t.empty())
            texts->push_back(t);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen.texts));
    return seen;
}

struct ModalDriver::State {
    std::mutex lock;
    std::deque<std::pair<std::wstring, Action>> queue;
    std::vector<SeenWindow> seen;
    std::set<HWND> known;          // windows present before the driver, or already answered
    std::map<HWND, ULONGLONG> strangers; // unexpected windows and when they were first seen
    size_t unexpected = 0;
    std::atomic<bool> stop{false};
    DWORD graceMs = 10000;
    std::thread watcher;

    void Scan();
    void Run()
    {
        while (!stop.load()) {
            Scan();
            Sleep(15);
        }
    }
};

// Windows are collected first and handled afterwards, so no enumeration is open during the waits.
// The lock is held only while choosing an action and while recording the window, so a slow action
// does not stop the test thread from calling Expect.
void ModalDriver::State::Scan()
{
    struct Found { std::vector<HWND> list; } found;
    EnumWindows([](HWND hwnd, LPARAM lp) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd))
            reinterpret_cast<Found*>(lp)->list.push_back(hwnd);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&found));

    for (HWND hwnd : found.list) {
        Action action;
        std::wstring cls = ClassOf(hwnd);
        {
            std::lock_guard<std::mutex> guard(lock);
            if (known.count(hwnd))
                continue;
            // Only the front entry is compared, so windows must appear in the order they were
            // expected. An empty class name matches the next new visible window of whatever class.
            if (!queue.empty() && (queue.front().first.empty() || queue.front().first == cls)) {
                action = std::move(queue.front().second);
                queue.pop_front();
                known.insert(hwnd);
                strangers.erase(hwnd);
            } else if (IsDriverClass(cls)) {
                auto it = strangers.find(hwnd);
                if (it == strangers.end()) {
                    // The first sighting only starts the clock, which leaves time for a later
                    // Expect to claim the window. With a grace of 10000 ms, one first seen at tick
                    // 5000 is closed by the first scan after tick 15000.
                    strangers[hwnd] = GetTickCount64();
                } else if (GetTickCount64() - it->second > graceMs) {
                    // Nobody expected it: close it so the call under test returns.
                    known.insert(hwnd);
                    strangers.erase(it);
                    ++unexpected;
                    if (cls == L"#32768") {
                        PostKey(hwnd, VK_ESCAPE);
                    } else {
                        // Some dialogs react to Cancel and others only to WM_CLOSE, so both are
                        // posted.
                        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                        PostMessageW(hwnd, WM_CLOSE, 0, 0);
                    }
                }
                continue;
            } else {
                // Other windows are passed over without being marked as known, so a later Expect
                // can still claim them.
                continue;
            }
        }
        // Let the owner finish showing it (WM_INITDIALOG, first paint) before answering.
        Sleep(60);
        SeenWindow seen = DescribeWindow(hwnd);
        {
            std::lock_guard<std::mutex> guard(lock);
            seen.className = cls;
            this->seen.push_back(seen);
        }
        action(seen);
    }
}

ModalDriver::ModalDriver(DWORD graceMs) : m_state(std::make_shared<State>())
{
    m_state->graceMs = graceMs;
    // Hidden windows are included as well, so one that exists now and is shown later is never
    // answered.
    EnumWindows([](HWND hwnd, LPARAM lp) -> BOOL {
        reinterpret_cast<State*>(lp)->known.insert(hwnd);
        return TRUE;
    }, reinterpret_cast<LPARAM>(m_state.get()));
    // The thread starts last, once the known windows and the grace time are in place. It holds its
    // own reference to the state.
    m_state->watcher = std::thread([s = m_state] { s->Run(); });
}

ModalDriver::~ModalDriver()
{
    m_state->stop = true;
    // Joining waits for a scan in progress, including its action, so no action runs after the
    // driver is gone.
    if (m_state->watcher.joinable())
        m_state->watcher.join();
}

// The action is called without a check, so it must not be empty.
ModalDriver& ModalDriver::Expect(const std::wstring& className, Action action)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->queue.emplace_back(className, std::move(action));
    return *this;
}

// The click is posted, not sent: its handler may open another dialog, which the watcher must be
// free to answer.
ModalDriver::Action ModalDriver::Press(int id)
{
    return [id](const SeenWindow& w) {
        HWND button = GetDlgItem(w.hwnd, id);
        PostMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    };
}

// Both texts are compared without mnemonics, and the first match wins. The click goes to the
// button's direct parent, which can be a nested page and not the dialog itself. Without a match
// nothing is posted.
ModalDriver::Action ModalDriver::PressText(const std::wstring& text)
{
    return [text](const SeenWindow& w) {
        struct Search { std::wstring want; HWND found = nullptr; } search{WithoutMnemonic(text)};
        EnumChildWindows(w.hwnd, [](HWND child, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (WithoutMnemonic(TextOf(child)) == s->want) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&search));
        if (search.found) {
            const int id = GetDlgCtrlID(search.found);
            PostMessageW(GetParent(search.found), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(search.found));
        }
    };
}

ModalDriver::Action ModalDriver::SetEdit(int id, const std::wstring& text, Action next)
{
    return [id, text, next](const SeenWindow& w) {
        DWORD_PTR r = 0;
        // The text is sent, not posted, so the edit normally has it before the next action presses
        // a button; the time-out keeps a hung owner from blocking the watcher.
        SendMessageTimeoutW(GetDlgItem(w.hwnd, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                            SMTO_ABORTIFHUNG, 2000, &r);
        if (next)
            next(w);
    };
}

ModalDriver::Action ModalDriver::CloseMenu()
{
    return [](const SeenWindow& w) { PostKey(w.hwnd, VK_ESCAPE); };
}

// n counts from zero: the first Down selects the first item, so n = 2 posts three Downs before
// Return.
ModalDriver::Action ModalDriver::ChooseMenuItem(int n)
{
    return [n](const SeenWindow& w) {
        for (int i = 0; i <= n; ++i)
            PostKey(w.hwnd, VK_DOWN);
        PostKey(w.hwnd, VK_RETURN);
    };
}

// Returns a copy made under the lock, since the watcher may be appending at the same time.
std::vector<SeenWindow> ModalDriver::Seen() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->seen;
}

size_t ModalDriver::HandledCount() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->seen.size();
}

size_t ModalDriver::UnexpectedCount() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->unexpected;
}

bool ModalDriver::WaitAllHandled(DWORD timeoutMs)
{
    // The calling thread keeps pumping while it waits, because the awaited windows may belong to
    // it. The lock is taken anew for each check, so the watcher can go on between them.
    return PumpUntil([this] {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->queue.empty();
    }, timeoutMs);
}

} // namespace TestSupport
