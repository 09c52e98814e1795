// The contents view read by an accessibility client on another thread through AccessibleObjectFromWindow, in
// the line view and in the item view, and the focus events it announces.
#include "ContentsFixture.h"
#include <oleacc.h>
#include <atomic>
#include <functional>
#include <thread>
#include "AppMessages.h"

using namespace ContentsTest;

namespace {

// IID_IAccessible by value: the library exports the toolkit's copy of the symbol, which clashes with oleacc's.
const IID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

VARIANT Child(long id)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring Take(BSTR text)
{
    std::wstring result = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return result;
}

// Runs calls on a client thread of its own (its own apartment) while this thread pumps the view's messages.
class CClientThread {
public:
    explicit CClientThread(HWND view) : m_view(view) {}
    // Runs fn on a new thread with the view's accessible object; false when the object cannot be had.
    bool Run(const std::function<void(IAccessible*)>& fn)
    {
        std::atomic<bool> done(false), ok(false);
        std::thread client([&]() {
            ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            IAccessible* acc = nullptr;
            if (SUCCEEDED(::AccessibleObjectFromWindow(m_view, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                                       reinterpret_cast<void**>(&acc))) &&
                acc) {
                ok = true;
                fn(acc);
                acc->Release();
            }
            ::CoUninitialize();
            done = true;
        });
        TestSupport::PumpUntil([&]() { return done.load(); }, 20000);
        client.join();
        return ok;
    }

private:
    HWND m_view;
};

struct Answers {
    long count = -1;
    std::vector<std::wstring> names;
    std::vector<HRESULT> nameResults;
    std::vector<long> states;
    std::wstring viewName, viewDescription, action;
    HRESULT actionResult = E_FAIL, doResult = E_FAIL, selectionResult = E_FAIL;
    long selection = -1, roleView = 0, roleChild = 0;
};

Answers Read(IAccessible* acc, long children)
{
    Answers a;
    acc->get_accChildCount(&a.count);
    for (long k = 1; k <= children; ++k) {
        BSTR name = nullptr;
        a.nameResults.push_back(acc->get_accName(Child(k), &name));
        a.names.push_back(Take(name));
        VARIANT state;
        ::VariantInit(&state);
        a.states.push_back(acc->get_accState(Child(k), &state) == S_OK ? state.lVal : -1);
    }
    BSTR text = nullptr;
    acc->get_accName(Child(CHILDID_SELF), &text);
    a.viewName = Take(text);
    text = nullptr;
    acc->get_accDescription(Child(CHILDID_SELF), &text);
    a.viewDescription = Take(text);
    VARIANT role;
    ::VariantInit(&role);
    acc->get_accRole(Child(CHILDID_SELF), &role);
    a.roleView = role.lVal;
    acc->get_accRole(Child(1), &role);
    a.roleChild = role.lVal;
    VARIANT selection;
    ::VariantInit(&selection);
    a.selectionResult = acc->get_accSelection(&selection);
    a.selection = selection.vt == VT_I4 ? selection.lVal : -1;
    return a;
}

const long kShown = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
const long kSelected = kShown | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
const long kOffscreen = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;

} // namespace

// In the line view the children are the accessible item's lines: the first item's until a line of another
// item is selected, then that item's, for the count as for the names, states and selection.
TEST_F(ContentsFixture, LineViewChildrenAreTheSelectedItemsLines)
{
    m_contents->lineView = true;
    MakeView(false, 600, 400);
    CClientThread client(m_view->GetSafeHwnd());
    Answers before;
    ASSERT_TRUE(client.Run([&](IAccessible* acc) { before = Read(acc, 4); }));
    EXPECT_EQ(3, before.count) << "alpha's three lines";
    EXPECT_EQ((std::vector<std::wstring>{L"Line 2", L"Line 6", L"Line 10", L""}), before.names);
    EXPECT_EQ((std::vector<HRESULT>{S_OK, S_OK, S_OK, S_FALSE}), before.nameResults);
    EXPECT_EQ((std::vector<long>{kShown, kShown, kShown, -1}), before.states);
    EXPECT_EQ(ROLE_SYSTEM_LIST, before.roleView);
    EXPECT_EQ(ROLE_SYSTEM_LISTITEM, before.roleChild);
    EXPECT_EQ(0, before.selection);
    EXPECT_NE(std::wstring::npos, before.viewDescription.find(L"alpha.txt, 3 lines found"));

    ClickLine(Find(L"beta.txt"), 1);
    Answers after;
    ASSERT_TRUE(client.Run([&](IAccessible* acc) { after = Read(acc, 3); }));
    EXPECT_EQ(2, after.count) << "the count follows the selected item";
    EXPECT_EQ((std::vector<std::wstring>{L"Line 1", L"Line 4", L""}), after.names);
    EXPECT_EQ((std::vector<long>{kShown, kSelected, -1}), after.states);
    EXPECT_EQ(2, after.selection);
    EXPECT_NE(std::wstring::npos, after.viewDescription.find(L"beta.txt, 2 lines found"));

    // The default action selects a line and asks the host to open it.
    HRESULT actionResult = E_FAIL, doResult = E_FAIL;
    std::wstring action;
    ASSERT_TRUE(client.Run([&](IAccessible* acc) {
        BSTR text = nullptr;
        actionResult = acc->get_accDefaultAction(Child(1), &text);
        action = Take(text);
        doResult = acc->accDoDefaultAction(Child(1));
    }));
    EXPECT_EQ(S_OK, actionResult);
    EXPECT_EQ(L"Double Click", action);
    EXPECT_EQ(S_OK, doResult);
    EXPECT_EQ(1, m_parent->openLines);
    EXPECT_EQ((std::pair<std::wstring, int>{L"beta.txt", 1}), Selected());
}

// In the item view the children are named after the items and have no default action: doing it opens
// nothing (no line of another item).
TEST_F(ContentsFixture, ItemViewChildrenAreItemsWithoutADefaultAction)
{
    MakeView(false);
    ClickLine(Find(L"gamma.txt"), 0);
    CClientThread client(m_view->GetSafeHwnd());
    long count = -1;
    std::wstring name, description;
    HRESULT actionResult = S_OK, doResult = S_OK, stateResult = S_OK;
    ASSERT_TRUE(client.Run([&](IAccessible* acc) {
        acc->get_accChildCount(&count);
        BSTR text = nullptr;
        acc->get_accName(Child(2), &text);
        name = Take(text);
        text = nullptr;
        acc->get_accDescription(Child(2), &text);
        description = Take(text);
        text = nullptr;
        actionResult = acc->get_accDefaultAction(Child(1), &text);
        Take(text);
        doResult = acc->accDoDefaultAction(Child(1));
        VARIANT state;
        ::VariantInit(&state);
        stateResult = acc->get_accState(Child(1), &state);
    }));
    EXPECT_EQ(0, count);
    EXPECT_EQ(m_tree->Root() + L"\\beta.txt", name);
    EXPECT_EQ(0u, description.find(m_tree->Root() + L"\\beta.txt   ("));
    EXPECT_EQ(S_FALSE, actionResult);
    EXPECT_EQ(S_FALSE, doResult);
    EXPECT_EQ(S_FALSE, stateResult);
    EXPECT_EQ(0, m_parent->openLines);
    EXPECT_EQ((std::pair<std::wstring, int>{L"gamma.txt", 3}), Selected()) << "the selection stays";
}

// A message instead of results: no children, the view named after the message's title.
TEST_F(ContentsFixture, AMessageHasNoChildrenAndNamesTheView)
{
    m_contents->lineView = true;
    m_contents->own->Clear();
    MakeView(false);
    CClientThread client(m_view->GetSafeHwnd());
    long count = -1;
    std::wstring name;
    ASSERT_TRUE(client.Run([&](IAccessible* acc) {
        acc->get_accChildCount(&count);
        BSTR text = nullptr;
        acc->get_accName(Child(CHILDID_SELF), &text);
        name = Take(text);
    }));
    EXPECT_EQ(0, count);
    EXPECT_EQ(std::wstring(m_contents->GetMessageTitle().GetString()), name);
    EXPECT_FALSE(name.empty());
}

// Places: after scrolling, a visible line lies inside the window and is not off-screen; a line scrolled out
// above is; a line that was never drawn is reported off-screen and has no place. The width is the line's own.
TEST_F(ContentsFixture, LineStatesAndPlacesFollowTheScrolling)
{
    m_contents->lineView = true;
    MakeView(true, 600, 50);
    m_view->SendMessage(WM_APP_EXPAND_ALL, 0, 0);
    Paint();
    CRect window;
    m_view->GetWindowRect(&window);
    struct Place {
        long state = -1, left = 0, top = 0, width = -1, height = -1;
    };
    auto read = [&](long child) {
        Place p;
        CClientThread client(m_view->GetSafeHwnd());
        client.Run([&](IAccessible* acc) {
            VARIANT state;
            ::VariantInit(&state);
            acc->get_accState(Child(child), &state);
            p.state = state.lVal;
            acc->accLocation(&p.left, &p.top, &p.width, &p.height, Child(child));
        });
        return p;
    };
    // delta lies far below a 50-pixel window and its lines were never drawn: with one of them selected, delta is
    // the accessible item.
    const ItemPtr delta = Find(L"delta.txt");
    // Only the items near the window are composed: delta has no tree, and its first hit line is taken from the item.
    EXPECT_FALSE(Graphic(delta)) << "composed though far below the window";
    auto* deltaFile = dynamic_cast<INTERNAL_IFC::IContainerFile*>(delta.get());
    ASSERT_TRUE(deltaFile && deltaFile->GetHitSource());
    ITextLineList::LinePtr deltaLine;
    ASSERT_EQ(S_OK, deltaFile->GetHitSource()->GetAt(&deltaLine, 0));
    m_view->SetSelection(delta, deltaLine);
    const Place never = read(1);
    EXPECT_EQ(kOffscreen, never.state & kOffscreen);
    // No place is given (across the apartments an output left alone arrives as 0).
    EXPECT_TRUE(never.width <= 0 && never.height <= 0) << "no place for a line never drawn";
    m_view->SetSelection(ItemPtr(), boost::shared_ptr<INTERNAL_IFC::ITextLine>());
    const Place first = read(1);
    EXPECT_EQ(0, first.state & kOffscreen);
    EXPECT_GE(first.top, window.top);
    EXPECT_LT(first.top, window.bottom);
    EXPECT_GT(first.width, 0);
    // The line's right edge is where its text column ends, within the window: the width does not count the
    // left offset twice.
    CMeasurement right;
    Graphic(Find(L"alpha.txt"))
        ->GetLineGraphic(0)
        ->FindOwnLineComposition(Graphic(Find(L"alpha.txt"))->GetLineGraphic(0)->GetLine())
        ->GetWidth(right);
    CPoint edge(right.m_value, 0);
    m_view->ClientToScreen(&edge);
    EXPECT_EQ(edge.x, first.left + first.width);
    // Scroll until the second group is at the top.
    CFileGraphic::LineGraphicPtr second = Graphic(Find(L"alpha.txt"))->GetLineGraphic(1);
    POINT start;
    second->GetOwnLineStartPosition(start, second->GetLine());
    m_view->ScrollToPosition(CPoint(0, start.y));
    Paint();
    const Place scrolledOut = read(1);
    EXPECT_EQ(kOffscreen, scrolledOut.state & kOffscreen);
    const Place visible = read(2);
    EXPECT_EQ(0, visible.state & kOffscreen);
    EXPECT_GE(visible.top, window.top);
    EXPECT_LT(visible.top, window.bottom);
    // A hit test at that place finds the line.
    VARIANT hit;
    ::VariantInit(&hit);
    CClientThread(m_view->GetSafeHwnd()).Run([&](IAccessible* acc) {
        acc->accHitTest(visible.left + 5, visible.top + visible.height / 2, &hit);
    });
    EXPECT_EQ(VT_I4, hit.vt);
    EXPECT_EQ(2, hit.lVal);
}

namespace {
std::atomic<int> g_focusEvents(0);
std::atomic<long> g_focusChild(-1);
HWND g_focusWindow = nullptr;
void CALLBACK OnFocusEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG, LONG child, DWORD, DWORD)
{
    if (hwnd == g_focusWindow) {
        ++g_focusEvents;
        g_focusChild = child;
    }
}
} // namespace

// With a client listening (a focus event hook) and the toolkit's switch left alone, selecting a line announces
// the focus on that line's child.
TEST_F(ContentsFixture, SelectingALineAnnouncesTheFocusToListeningClients)
{
    m_contents->lineView = true;
    MakeView(false);
    g_focusWindow = m_view->GetSafeHwnd();
    g_focusEvents = 0;
    HWINEVENTHOOK hook =
        ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocusEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, hook);
    ClickLine(Find(L"alpha.txt"), 1);
    EXPECT_TRUE(TestSupport::PumpUntil([]() { return g_focusEvents.load() > 0; }, 3000));
    EXPECT_EQ(2, g_focusChild.load());
    ::UnhookWinEvent(hook);
}
