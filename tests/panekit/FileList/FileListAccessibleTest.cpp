// The file list read by an accessibility client through AccessibleObjectFromWindow: a list of list items,
// child id row + 1, with the result's name, the other columns as description, states that follow the
// selection, the focus and the view, and a focus event for each newly focused row.
#include <gtest/gtest.h>
#include "FileListGridFixture.h"
#include "BaseFileListCtrl.h"
#include "TestSupport.h"

#include <oleacc.h>
#include "BCGPGlobals.h"

using namespace GridFixture;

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

std::wstring TakeText(BSTR text)
{
    std::wstring result = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
    ::SysFreeString(text);
    return result;
}

// Turns the toolkit's accessibility support on for a test and asks the grid for its object.
class FileListAccessible : public testing::Test {
protected:
    void SetUp() override
    {
        ::CoInitialize(nullptr);
        wasOn = globalData.IsAccessibilitySupport();
        globalData.EnableAccessibilitySupport(TRUE);
    }
    void TearDown() override
    {
        if (acc)
            acc->Release();
        globalData.EnableAccessibilitySupport(wasOn);
        ::CoUninitialize();
    }
    IAccessible* Open(CListFixture& list)
    {
        EXPECT_EQ(S_OK, ::AccessibleObjectFromWindow(list.grid->GetSafeHwnd(), (DWORD)OBJID_CLIENT, kIidAccessible,
                                                     (void**)&acc));
        return acc;
    }
    HRESULT Name(long child, std::wstring* text)
    {
        BSTR name = nullptr;
        HRESULT hr = acc->get_accName(Child(child), &name);
        *text = TakeText(name);
        return hr;
    }
    long State(long child)
    {
        VARIANT state;
        ::VariantInit(&state);
        EXPECT_EQ(S_OK, acc->get_accState(Child(child), &state));
        EXPECT_EQ(VT_I4, state.vt);
        return state.lVal;
    }

    IAccessible* acc = nullptr;
    BOOL wasOn = FALSE;
};

const long kShown = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
const long kOffscreen = kShown | STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;

} // namespace

TEST_F(FileListAccessible, RowsAreNamedListItemsOfTheFileListView)
{
    CListFixture list(SyntheticResults(3));
    ASSERT_NE(nullptr, Open(list));
    long count = 0;
    EXPECT_EQ(S_OK, acc->get_accChildCount(&count));
    EXPECT_EQ(3, count);

    std::wstring name;
    EXPECT_EQ(S_OK, Name(0, &name));
    EXPECT_EQ(L"File List View", name);
    EXPECT_EQ(S_OK, Name(3, &name));
    HOST::SyntheticRow third = HOST::MakeSyntheticRow(2);
    EXPECT_EQ(third.folder + L"\\" + third.name, name);
    EXPECT_EQ(S_FALSE, Name(4, &name));
    EXPECT_EQ(S_FALSE, Name(-1, &name));
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = nullptr;
    BSTR out = nullptr;
    EXPECT_EQ(E_INVALIDARG, acc->get_accName(text, &out));

    VARIANT role;
    ::VariantInit(&role);
    EXPECT_EQ(S_OK, acc->get_accRole(Child(0), &role));
    EXPECT_EQ(ROLE_SYSTEM_LIST, role.lVal);
    EXPECT_EQ(S_OK, acc->get_accRole(Child(2), &role));
    EXPECT_EQ(ROLE_SYSTEM_LISTITEM, role.lVal);

    // Rows are simple elements: no child objects, no values.
    IDispatch* child = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(S_FALSE, acc->get_accChild(Child(1), &child));
    EXPECT_EQ(nullptr, child);
    EXPECT_EQ(S_FALSE, acc->get_accValue(Child(1), &out));

    BSTR action = nullptr;
    EXPECT_EQ(S_FALSE, acc->get_accDefaultAction(Child(0), &action));
    EXPECT_EQ(S_OK, acc->get_accDefaultAction(Child(1), &action));
    EXPECT_EQ(L"Double Click", TakeText(action));
    EXPECT_EQ(S_FALSE, acc->get_accDefaultAction(Child(4), &action));
    BSTR help = nullptr;
    EXPECT_EQ(S_FALSE, acc->get_accHelp(Child(1), &help));
    VARIANT focus;
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, acc->get_accFocus(&focus));
}

TEST_F(FileListAccessible, TheDescriptionJoinsTheOtherColumnsFullValues)
{
    CListFixture list(SyntheticResults(5));
    ASSERT_NE(nullptr, Open(list));
    std::wstring expected;
    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector columns;
    list.columns->GetActiveColumns(&columns);
    ItemPtr item = list.Rows()->GetItem(1);
    for (const auto& column : columns) {
        CString value;
        if (column->GetType() == COLUMN::CT_NAME ||
            FAILED(list.host->GetCellData(column.get(), item, 2, &value, nullptr)) || value.IsEmpty())
            continue;
        expected += (expected.empty() ? L"" : L", ") + std::wstring(value.GetString());
    }
    BSTR description = nullptr;
    EXPECT_EQ(S_OK, acc->get_accDescription(Child(2), &description));
    EXPECT_EQ(expected, TakeText(description));
    EXPECT_NE(std::wstring::npos, expected.find(std::to_wstring(HOST::MakeSyntheticRow(1).hits)));
    EXPECT_EQ(S_FALSE, acc->get_accDescription(Child(6), &description));
    EXPECT_EQ(S_FALSE, acc->get_accDescription(Child(0), &description));

    // With only the name column active there is nothing to describe.
    INTERNAL_IFC::ICustomListColumnMgr::ColumnVector all;
    list.columns->GetAllColumns(&all);
    for (const auto& column : all)
        column->SetActive(column->GetType() == COLUMN::CT_NAME);
    list.columns->Refresh(nullptr, nullptr);
    EXPECT_EQ(S_FALSE, acc->get_accDescription(Child(2), &description));
}

TEST_F(FileListAccessible, StatesFollowSelectionFocusAndTheView)
{
    CListFixture list(SyntheticResults(300));
    CFileListCtrl* grid = list.grid;
    ASSERT_NE(nullptr, Open(list));
    // Row 0 was selected for the new results and holds the focus.
    EXPECT_EQ(kShown | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED, State(1));
    EXPECT_EQ(kShown, State(2));
    EXPECT_EQ(kOffscreen, State(250));
    EXPECT_EQ(0, State(0));
    VARIANT state;
    EXPECT_EQ(S_FALSE, acc->get_accState(Child(301), &state));

    // accSelect makes a row the only selection.
    EXPECT_EQ(S_OK, acc->accSelect(SELFLAG_TAKESELECTION, Child(3)));
    EXPECT_EQ(std::vector<int>{2}, list.SelectedRows());
    EXPECT_EQ(S_OK, acc->accSelect(SELFLAG_TAKESELECTION, Child(0)));
    EXPECT_EQ(S_FALSE, acc->accSelect(SELFLAG_TAKESELECTION, Child(301)));
    EXPECT_EQ(std::vector<int>{2}, list.SelectedRows());

    // Scrolled to the end: the first rows are out of view, the last ones in it.
    grid->EnsureVisible(299);
    list.Pump();
    EXPECT_EQ(kOffscreen | STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED, State(3));
    EXPECT_EQ(kShown, State(300));
}

TEST_F(FileListAccessible, LocationsAndHitTestsAreInScreenCoordinates)
{
    CListFixture list(SyntheticResults(50));
    CFileListCtrl* grid = list.grid;
    ASSERT_NE(nullptr, Open(list));
    long x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(S_OK, acc->accLocation(&x, &y, &w, &h, Child(0)));
    CRect window;
    grid->GetWindowRect(&window);
    EXPECT_EQ(CRect(window.left, window.top, window.left + w, window.top + h), window);

    EXPECT_EQ(S_OK, acc->accLocation(&x, &y, &w, &h, Child(3)));
    CRect row = grid->GetRow(2)->GetRect();
    grid->ClientToScreen(&row);
    EXPECT_EQ(row.left, x);
    EXPECT_EQ(row.top, y);
    EXPECT_EQ(row.Height(), h);
    EXPECT_EQ(E_INVALIDARG, acc->accLocation(nullptr, &y, &w, &h, Child(3)));
    long untouched = 12345;
    EXPECT_EQ(S_OK, acc->accLocation(&untouched, &y, &w, &h, Child(51)));
    EXPECT_EQ(12345, untouched);

    VARIANT hit;
    ::VariantInit(&hit);
    CPoint inRow = row.CenterPoint();
    EXPECT_EQ(S_OK, acc->accHitTest(inRow.x, inRow.y, &hit));
    EXPECT_EQ(VT_I4, hit.vt);
    EXPECT_EQ(3, hit.lVal);
    // Below the last row: the list itself.
    CListFixture few(SyntheticResults(2));
    IAccessible* other = nullptr;
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(few.grid->GetSafeHwnd(), (DWORD)OBJID_CLIENT, kIidAccessible,
                                                 (void**)&other));
    CRect list2 = few.grid->GetListRect();
    few.grid->ClientToScreen(&list2);
    EXPECT_EQ(S_OK, other->accHitTest(list2.left + 20, list2.bottom - 5, &hit));
    EXPECT_EQ(0, hit.lVal);
    other->Release();
}

// Keeps the list actions from handing anything to the shell for one test.
class COpenOnlyRecorded {
public:
    COpenOnlyRecorded() : m_saved(CBaseFileListCtrl::SetShellOpenFunction(&Record)) {}
    ~COpenOnlyRecorded() { CBaseFileListCtrl::SetShellOpenFunction(m_saved); }

private:
    static void Record(const std::vector<CString>&) {}
    CBaseFileListCtrl::ShellOpenFunction m_saved;
};

TEST_F(FileListAccessible, TheDefaultActionSelectsTheRowAlone)
{
    CListFixture list(SyntheticResults(20));
    ASSERT_NE(nullptr, Open(list));
    list.grid->SelectRange(2, 6);
    // The row's item goes to the shell through the list actions: recorded here instead; the synthetic item has no
    // file, so the notice of what failed to open is answered.
    COpenOnlyRecorded recorder;
    TestSupport::ModalDriver driver(3000);
    driver.ExpectDialog(TestSupport::ModalDriver::Press(IDOK));
    EXPECT_EQ(S_OK, acc->accDoDefaultAction(Child(9)));
    EXPECT_EQ(std::vector<int>{8}, list.SelectedRows());
    EXPECT_EQ(S_FALSE, acc->accDoDefaultAction(Child(0)));
    EXPECT_EQ(S_FALSE, acc->accDoDefaultAction(Child(21)));
}

namespace {

// The focus events of one window's rows, by child id (the system's own event for the window itself is left out).
std::vector<long>* g_focusEvents = nullptr;
HWND g_watched = nullptr;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_FOCUS && hwnd == g_watched && idObject == OBJID_CLIENT && idChild != CHILDID_SELF &&
        g_focusEvents)
        g_focusEvents->push_back(idChild);
}

} // namespace

TEST_F(FileListAccessible, EachNewlyFocusedRowIsAnnouncedOnce)
{
    CListFixture list(SyntheticResults(40));
    CFileListCtrl* grid = list.grid;
    std::vector<long> events;
    g_focusEvents = &events;
    g_watched = grid->GetSafeHwnd();
    HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnWinEvent,
                                           ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, hook);

    grid->SetFocusedItem(5);
    grid->SetFocusedItem(5);
    grid->SelectItem(7);
    grid->SelectItem(7);
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return events.size() >= 2; }, 3000));
    TestSupport::PumpFor(100);
    EXPECT_EQ((std::vector<long>{6, 8}), events);

    // When the focus comes back to the list, its focused row is announced again, at once and only once.
    grid->SetFocus();
    list.window.SetFocus();
    TestSupport::PumpFor(100);
    events.clear();
    grid->SetFocus();
    EXPECT_TRUE(TestSupport::PumpUntil([&] { return !events.empty(); }, 3000));
    TestSupport::PumpFor(100);
    EXPECT_EQ(std::vector<long>{8}, events);
    grid->SelectItem(7);
    TestSupport::PumpFor(100);
    EXPECT_EQ(std::vector<long>{8}, events);

    // With the toolkit's support off, nothing is announced.
    globalData.EnableAccessibilitySupport(FALSE);
    events.clear();
    grid->SelectItem(9);
    TestSupport::PumpFor(100);
    EXPECT_TRUE(events.empty());

    ::UnhookWinEvent(hook);
    g_focusEvents = nullptr;
}

TEST_F(FileListAccessible, SelectionAnswersOnlyWithTheKeyboardFocus)
{
    CListFixture list(SyntheticResults(10));
    ASSERT_NE(nullptr, Open(list));
    VARIANT selection;
    ::VariantInit(&selection);
    list.window.SetFocus();
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, acc->get_accSelection(&selection));
    list.grid->SetFocus();
    list.grid->SetFocusedItem(4);
    EXPECT_EQ(S_OK, acc->get_accSelection(&selection));
    EXPECT_EQ(VT_I4, selection.vt);
    EXPECT_EQ(5, selection.lVal);
    EXPECT_EQ(E_INVALIDARG, acc->get_accSelection(nullptr));
}
