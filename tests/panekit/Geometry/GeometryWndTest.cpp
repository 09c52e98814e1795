// Resizable dialogs: controls follow their anchors on every size change, the dialog keeps its initial size as
// its minimum, minimising lays nothing out, the layout can be switched off and capped, and dynamic creation.
#include <gtest/gtest.h>
#include <type_traits>
#include "BaseFormView.h"
#include "GeometryDynCreateWnd.h"
#include "MemoryDialog.h"
#include "TestSupport.h"

using DialogTest::CDialogTemplate;

namespace {
const UINT kEdit = 1001;
const UINT kList = 1002;
const UINT kLabel = 1003;

// A multiple-folders look-alike whose placeholders are texts of dialog 3539 in the shipped language file.
const UINT kTranslation = 3539;

// Positions are in dialog units, so the tests read the real pixel rectangles after opening and do
// not compute them from these numbers.
CDialogTemplate ResizableTemplate()
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    return CDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, L"{10}", 220, 130,
                           {{kLabel, L"STATIC", L"{2}", child, 7, 9, 40, 10},
                            {kEdit, L"EDIT", L"C:\\Projects\\Vantrel", child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7,
                             163, 14},
                            {kList, L"LISTBOX", L"", child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 7,
                             26, 206, 76},
                            {IDOK, L"BUTTON", L"{16}", child | WS_TABSTOP | BS_DEFPUSHBUTTON, 109, 109, 50, 14},
                            {IDCANCEL, L"BUTTON", L"{17}", child | WS_TABSTOP, 163, 109, 50, 14}});
}

// The label has no anchor, so it must stay where the template put it at every size.
std::map<UINT, std::wstring> Anchors()
{
    return {{kEdit, L"CX"}, {kList, L"CX+CY"}, {IDOK, L"X+Y"}, {IDCANCEL, L"X+Y"}};
}

class GeometryWndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running on a dialog that has no window.
        ASSERT_TRUE(m_dialog.Open());
        CRect client;
        m_dialog.GetClientRect(&client);
        // Client size and control rectangles are taken before any resize; every expected rectangle
        // is derived from them.
        m_client = client.Size();
        for (UINT id : {kLabel, kEdit, kList, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
            m_recorded[id] = ControlRect(m_dialog, id);
    }
    void TearDown() override { m_dialog.DestroyWindow(); }

    // The rectangle each anchor gives a control when the client area grows by dx, dy.
    CRect Expected(UINT id, int dx, int dy)
    {
        // Works on a copy of the recorded rectangle and spells out each anchor by hand, so the
        // expectation does not depend on the anchor parser. With dx = 40, the edit's right edge
        // and both buttons move by 40.
        CRect rect = m_recorded[id];
        if (id == kEdit)
            rect.right += dx;
        if (id == kList) {
            rect.right += dx;
            rect.bottom += dy;
        }
        if (id == IDOK || id == IDCANCEL)
            rect.OffsetRect(dx, dy);
        return rect;
    }
    void ExpectLaidOutFor(int dx, int dy)
    {
        // Goes over all recorded controls, so the label without an anchor is checked for staying
        // put as well.
        for (const auto& entry : m_recorded)
            EXPECT_EQ(Expected(entry.first, dx, dy), ControlRect(m_dialog, entry.first))
                << "control " << entry.first << " at +" << dx << ", +" << dy;
    }

    Geometry::CGeometryWnd<CMemoryDialog> m_dialog{kTranslation, ResizableTemplate(), Anchors()};
    CSize m_client;
    std::map<UINT, CRect> m_recorded;
};
} // namespace

TEST_F(GeometryWndTest, ControlsFollowTheirAnchorsAfterResizes)
{
    // Five controls but four anchors: the label takes no part in the layout.
    EXPECT_EQ(4, m_dialog.GetBindings().GetCount());
    for (BOOL added : m_dialog.m_addResults)
        EXPECT_TRUE(added);
    // Each pair is growth from the initial size, not from the step before. The mix of growing in
    // one direction while shrinking in the other would expose errors that add up.
    const int steps[][2] = {{120, 60}, {40, 200}, {0, 0}, {300, 10}};
    for (const auto& step : steps) {
        SetClientSize(m_dialog, m_client.cx + step[0], m_client.cy + step[1]);
        ExpectLaidOutFor(step[0], step[1]);
    }
}

TEST_F(GeometryWndTest, InitialSizeIsTheMinimumAndPutsEveryControlBack)
{
    CRect window;
    m_dialog.GetWindowRect(&window);
    // Starts zeroed, so the minimum found afterwards was written by the dialog. It is compared
    // with the outer window size, which is what the tracking limits refer to.
    MINMAXINFO info = {};
    m_dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(window.Width(), info.ptMinTrackSize.x);
    EXPECT_EQ(window.Height(), info.ptMinTrackSize.y);

    SetClientSize(m_dialog, m_client.cx + 150, m_client.cy + 90);
    SetClientSize(m_dialog, m_client.cx, m_client.cy);
    ExpectLaidOutFor(0, 0);
}

TEST_F(GeometryWndTest, MinimisingLaysNothingOutAndRestoringLaysOutForTheRestoredSize)
{
    SetClientSize(m_dialog, m_client.cx + 100, m_client.cy + 50);
    // The minimised message reports a size of 0 by 0. Laying out for it would push the controls
    // back to their recorded places, so staying at +100, +50 shows that it was ignored.
    m_dialog.SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    ExpectLaidOutFor(100, 50);
    // The window itself keeps its size here; the layout takes the new one from the message.
    m_dialog.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_client.cx + 30, m_client.cy + 20));
    ExpectLaidOutFor(30, 20);
}

TEST_F(GeometryWndTest, DisabledLayoutMovesNothingUntilEnabledAndResizedAgain)
{
    m_dialog.EnableLayout(FALSE);
    SetClientSize(m_dialog, m_client.cx + 100, m_client.cy + 50);
    ExpectLaidOutFor(0, 0);
    // Switching the layout on runs no pass by itself; the controls move with the next size change.
    m_dialog.EnableLayout(TRUE);
    ExpectLaidOutFor(0, 0);
    // The growth missed while the layout was off leaves no offset: the result is +60, +40 from the
    // recorded places.
    SetClientSize(m_dialog, m_client.cx + 60, m_client.cy + 40);
    ExpectLaidOutFor(60, 40);
}

TEST_F(GeometryWndTest, MaximumLayoutSizeCapsTheLayout)
{
    SIZE cap = {m_client.cx + 40, m_client.cy + 30};
    m_dialog.SetMaxLayoutSize(cap);
    // The window really grows by 200 by 150, but the controls follow only as far as the cap of 40
    // by 30.
    SetClientSize(m_dialog, m_client.cx + 200, m_client.cy + 150);
    ExpectLaidOutFor(40, 30);
}

TEST_F(GeometryWndTest, RemovedControlsStayWhereTheyAre)
{
    m_dialog.RemoveControl(kList);
    SetClientSize(m_dialog, m_client.cx + 50, m_client.cy + 50);
    EXPECT_EQ(m_recorded[kList], ControlRect(m_dialog, kList));
    // The button still follows its anchor, so removing one binding leaves the others at work.
    EXPECT_EQ(Expected(IDOK, 50, 50), ControlRect(m_dialog, IDOK));
    m_dialog.RemoveAllControls();
    EXPECT_EQ(0, m_dialog.GetBindings().GetCount());
}

TEST_F(GeometryWndTest, TranslatedResizedDialogScreenshot)
{
    // The lambda turns the CString into a std::wstring, which the test framework can compare and
    // print.
    EXPECT_EQ(L"Folders to search", [&] { CString t; m_dialog.GetWindowText(t); return std::wstring(t); }());
    CListBox* list = static_cast<CListBox*>(m_dialog.GetDlgItem(kList));
    for (const wchar_t* folder : {L"C:\\Projects\\Vantrel\\src", L"C:\\Projects\\Vantrel\\docs", L"D:\\Archive\\2026"})
        ::SendMessageW(list->GetSafeHwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folder));
    SetClientSize(m_dialog, m_client.cx + 160, m_client.cy + 80);
    // Shown without activation, so the screenshot does not take the focus from another window.
    m_dialog.ShowWindow(SW_SHOWNOACTIVATE);
    ExpectLaidOutFor(160, 80);
    EXPECT_TRUE(TestSupport::SaveWindowPng(m_dialog.GetSafeHwnd(), TestSupport::PngPath(L"TranslatedResizedDialog.png")));
}

TEST(GeometryWnd, ClassWithoutTheTemplateAcceptsAnchorsAndChangesNothing)
{
    // The same template and anchors as in the fixture, but without CGeometryWnd around the class.
    // The anchors are accepted and then have no effect.
    CMemoryDialog dialog(kTranslation, ResizableTemplate(), Anchors());
    ASSERT_TRUE(dialog.Open());
    for (BOOL added : dialog.m_addResults)
        EXPECT_TRUE(added);
    CRect before = ControlRect(dialog, kList);
    SetClientSize(dialog, 600, 400);
    EXPECT_EQ(before, ControlRect(dialog, kList));
    static_assert(!std::is_base_of<Geometry::IGeometryWnd, CMemoryDialog>::value, "a plain dialog has no layout");
    dialog.DestroyWindow();
}

namespace {
// A dialog with no public default constructor: dynamic creation has to pass IDD to the constructor
// that takes a template id.
class CCreatableDialog : public CBaseTranslateDialog
{
    DECLARE_DYNAMIC(CCreatableDialog)
public:
    enum { IDD = kTranslation };
    explicit CCreatableDialog(UINT templateId) : CBaseTranslateDialog(templateId, nullptr) {}
    GEOMETRY_LAYOUT_HOOKS()
};
IMPLEMENT_DYNAMIC(CCreatableDialog, CBaseTranslateDialog)

// A form view with a template of its own, and a default constructor on template 0 besides.
class CCreatableFormView : public CBaseFormView
{
    DECLARE_DYNAMIC(CCreatableFormView)
public:
    enum { IDD = 3600 };
    // Exists so that the test can tell the constructors apart: a view built through it would stand
    // on template 0 instead of 3600.
    CCreatableFormView() {}
    explicit CCreatableFormView(UINT templateId) : CBaseFormView(templateId, 0) {}
    // Makes the protected template name of the base readable for the test.
    LPCTSTR TemplateName() const { return m_lpszTemplateName; }
    GEOMETRY_LAYOUT_HOOKS()
};
IMPLEMENT_DYNAMIC(CCreatableFormView, CBaseFormView)

// The hooks keep the access of the place where they stand, and leave it to what follows.
class CHooksInProtected
{
protected:
    GEOMETRY_LAYOUT_HOOKS()
    int m_afterTheHooks = 0;
};

// Holds unless the specialisation below fits. That one is chosen only where m_afterTheHooks can be
// reached from outside the class, because an access error there merely rules it out. Hooks that
// left the access at public would turn the value to true.
template <class T, class = void>
struct AfterTheHooksIsPublic : std::false_type {};
template <class T>
struct AfterTheHooksIsPublic<T, std::void_t<decltype(std::declval<T&>().m_afterTheHooks)>> : std::true_type {};

// Grows itself in OnInitDialog, as a dialog that restores its stored size does.
class CSelfSizingDialog : public CMemoryDialog
{
public:
    using CMemoryDialog::CMemoryDialog;
    BOOL OnInitDialog() override
    {
        CMemoryDialog::OnInitDialog();
        // The resulting WM_SIZE arrives while OnInitDialog is still running, before the layout
        // wrapper has finished its own part.
        SetClientSize(*this, 700, 420);
        return TRUE;
    }
};
} // namespace

// Regression: a dialog that changed its own size in OnInitDialog was laid out before its layout was recorded,
// and its controls stayed misplaced for good. They must start where the template puts them and follow their
// anchors from there.
TEST(GeometryWnd, ADialogThatSizesItselfInOnInitDialogKeepsItsLayout)
{
    // The plain dialog is the yardstick: it has the same template and anchors but keeps its size,
    // so its controls stand where the template puts them.
    Geometry::CGeometryWnd<CMemoryDialog> plain{kTranslation, ResizableTemplate(), Anchors()};
    ASSERT_TRUE(plain.Open());
    Geometry::CGeometryWnd<CSelfSizingDialog> sized{kTranslation, ResizableTemplate(), Anchors()};
    ASSERT_TRUE(sized.Open());
    for (UINT id : {kLabel, kEdit, kList, static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
        EXPECT_EQ(ControlRect(plain, id), ControlRect(sized, id)) << "control " << id;
    CRect client;
    // The growth below counts from the size that the dialog gave itself, which is now its recorded
    // size.
    sized.GetClientRect(&client);
    CRect ok = ControlRect(sized, IDOK);
    SetClientSize(sized, client.Width() + 50, client.Height() + 30);
    CRect moved = ok;
    moved.OffsetRect(50, 30);
    EXPECT_EQ(moved, ControlRect(sized, IDOK));
    sized.DestroyWindow();
    plain.DestroyWindow();
}

// Regression: dynamic creation built the window with the default constructor, so a form view stood on
// template 0. It must stand on T::IDD.
TEST(GeometryWnd, DynamicCreationBuildsOnTheClassesTemplate)
{
    // Goes through the runtime class, as the framework does when it creates a view that it knows
    // only by its class.
    CObject* object = Geometry::CGeometryDynCreateWnd<CCreatableFormView>::GetThisClass()->CreateObject();
    ASSERT_NE(nullptr, object);
    auto* view = static_cast<Geometry::CGeometryDynCreateWnd<CCreatableFormView>*>(object);
    // MAKEINTRESOURCE stores the number in the pointer value itself, so the pointers are compared
    // and no string is read.
    EXPECT_EQ(MAKEINTRESOURCE(CCreatableFormView::IDD), view->TemplateName());
    delete object;
}

TEST(GeometryWnd, LayoutHooksLeaveTheAccessOfWhatFollows)
{
    EXPECT_FALSE(AfterTheHooksIsPublic<CHooksInProtected>::value);
}

TEST(GeometryWnd, DynamicCreationGivesALayoutManagedObject)
{
    CRuntimeClass* runtimeClass = Geometry::CGeometryDynCreateWnd<CCreatableDialog>::GetThisClass();
    EXPECT_STREQ("CGeometry##baseClass##", runtimeClass->m_lpszClassName);
    // The class name is a fixed text without the name of the wrapped class, so the base class link
    // is what tells which class was wrapped. This member exists when MFC is used as a DLL.
    EXPECT_EQ(RUNTIME_CLASS(CCreatableDialog), runtimeClass->m_pfnGetBaseClass());
    EXPECT_TRUE(runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CBaseTranslateDialog)));
    CObject* object = runtimeClass->CreateObject();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(runtimeClass, object->GetRuntimeClass());
    // CObject and IGeometryWnd are separate bases of the object, so only a dynamic_cast can lead
    // from one to the other.
    Geometry::IGeometryWnd* layout = dynamic_cast<Geometry::IGeometryWnd*>(object);
    ASSERT_NE(nullptr, layout);
    EXPECT_TRUE(static_cast<Geometry::CGeometryDynCreateWnd<CCreatableDialog>*>(object)->IsLayoutEnabled());
    // No window was ever created for the object, so deleting it is all the clean-up it needs.
    delete object;
}
