// The binding list over a real dialog: recording, batch layout passes after resizes, caps, markers and
// the text of restore-text controls.
#include <gtest/gtest.h>

#include <afx.h>
#include <string>
#include <vector>

#include "Geometry.h"
#include "TestSupport.h"

namespace {

using namespace Geometry;

// No control is ever created with ID_MISSING; it serves for a binding that finds no window.
enum { ID_EDIT = 101, ID_OK = 102, ID_COMBO = 103, ID_LIST = 104, ID_MARKER = 110, ID_IN1 = 111, ID_IN2 = 112,
       ID_OUTSIDE = 113, ID_MISSING = 199 };

// A modeless dialog whose WM_SIZE runs one layout pass of its binding list.
class LayoutDialog {
public:
    LayoutDialog()
    {
        // A dialog template in memory: the header is followed by three zero words, which mean no
        // menu, the standard dialog class and an empty title. The item count stays 0, as the
        // controls are added later as plain child windows.
        struct {
            DLGTEMPLATE t;
            WORD menu, cls, title;
        } tpl{};
        tpl.t.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
        tpl.t.cx = 200;
        tpl.t.cy = 120;
        m_hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &tpl.t, nullptr, &LayoutDialog::Proc,
                                            reinterpret_cast<LPARAM>(this));
        // The WM_SIZE that this causes already reaches the layout code, but the list is still
        // empty and nothing moves.
        SetWindowPos(m_hwnd, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        Add(L"EDIT", ID_EDIT, 10, 10, 200, 22, WS_BORDER);
        Add(L"BUTTON", ID_OK, 250, 230, 80, 25, BS_PUSHBUTTON, L"OK");
        Add(L"COMBOBOX", ID_COMBO, 10, 50, 150, 200, CBS_DROPDOWN | WS_VSCROLL);
        Add(L"LISTBOX", ID_LIST, 10, 90, 200, 100, WS_BORDER | LBS_NOINTEGRALHEIGHT);
        // Taken after the window has its starting size. All growth is measured from this value, so
        // it must match the size at which the controls were placed.
        m_recorded = ClientSize();
    }
    ~LayoutDialog() { DestroyWindow(m_hwnd); }

    HWND Add(const wchar_t* cls, int id, int x, int y, int cx, int cy, DWORD style, const wchar_t* text = L"",
             bool visible = true)
    {
        return CreateWindowExW(0, cls, text, WS_CHILD | (visible ? WS_VISIBLE : 0) | style, x, y, cx, cy, m_hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    // AddOrReplace gets the dialog's handle because a new binding records the control's current
    // rectangle right away. The control should therefore be at its starting place when it is first
    // bound.
    void Bind(UINT id, const wchar_t* anchor)
    {
        CConstraint c{};
        ParseConstraint(c, anchor);
        list.AddOrReplace(id, c, m_hwnd);
    }
    SIZE ClientSize() const
    {
        RECT rc{};
        GetClientRect(m_hwnd, &rc);
        return SIZE{rc.right, rc.bottom};
    }
    // Resizes the window so that its client area grows by dx and dy from the recorded size.
    void ResizeClientBy(int dx, int dy)
    {
        RECT rc{}, client{};
        GetWindowRect(m_hwnd, &rc);
        GetClientRect(m_hwnd, &client);
        // SetWindowPos takes the size of the whole window, so frame and caption, the difference
        // between window and client size, are added to the wanted client size.
        const int frameX = (rc.right - rc.left) - client.right, frameY = (rc.bottom - rc.top) - client.bottom;
        SetWindowPos(m_hwnd, nullptr, 0, 0, m_recorded.cx + dx + frameX, m_recorded.cy + dy + frameY,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        const SIZE now = ClientSize();
        // Windows may limit a window's size. The expected rectangles hold only if the client area
        // really got the size asked for.
        ASSERT_EQ(now.cx, m_recorded.cx + dx);
        ASSERT_EQ(now.cy, m_recorded.cy + dy);
    }
    RECT Rect(int id) const { return ChildRectInParent(GetDlgItem(m_hwnd, id), m_hwnd); }
    HWND Item(int id) const { return GetDlgItem(m_hwnd, id); }
    HWND Hwnd() const { return m_hwnd; }
    SIZE Recorded() const { return m_recorded; }

    CResizeCtlList list;
    // A dimension of 0 means that it has no cap.
    SIZE maxSize{0, 0};
    int passes = 0;

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam)
    {
        if (msg == WM_INITDIALOG) {
            // The object arrives as the creation parameter and is kept in the window, where later
            // messages find it. Messages before WM_INITDIALOG see a null pointer there.
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            return TRUE;
        }
        auto* self = reinterpret_cast<LayoutDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        // m_hwnd is set only when the creation call has returned, so a WM_SIZE during creation
        // runs no pass.
        if (msg == WM_SIZE && self && self->m_hwnd) {
            ++self->passes;
            // WM_SIZE carries the new client width in the low word of lParam and the height in the
            // high word.
            self->list.ApplyAll(hwnd, SIZE{LOWORD(lParam), HIWORD(lParam)}, self->m_recorded, self->maxSize);
        }
        return FALSE;
    }

    HWND m_hwnd = nullptr;
    SIZE m_recorded{};
};

void ExpectRect(const RECT& r, int left, int top, int width, int height)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
}

TEST(GeometryResize, ControlsFollowTheirAnchors)
{
    LayoutDialog dlg;
    dlg.Bind(ID_EDIT, L"CX");
    dlg.Bind(ID_OK, L"X+Y");
    dlg.Bind(ID_LIST, L"CX+CY");
    // Recording comes after binding and before the first resize, since every pass computes from
    // these rectangles.
    dlg.list.RecordOriginalRects(dlg.Hwnd());
    const RECT edit = dlg.Rect(ID_EDIT), ok = dlg.Rect(ID_OK), list = dlg.Rect(ID_LIST);

    // Growth of 40 by 10 widens the edit from 200 to 240 and the list from 200 by 100 to 240 by
    // 110, while the button keeps its size and moves.
    dlg.ResizeClientBy(40, 10);
    ExpectRect(dlg.Rect(ID_EDIT), edit.left, edit.top, 240, 22);
    ExpectRect(dlg.Rect(ID_OK), ok.left + 40, ok.top + 10, 80, 25);
    ExpectRect(dlg.Rect(ID_LIST), list.left, list.top, 240, 110);

    // The button ends 131 and 77 from its recorded place, not from where the previous pass left
    // it, so passes do not add up.
    dlg.ResizeClientBy(131, 77);
    ExpectRect(dlg.Rect(ID_OK), ok.left + 131, ok.top + 77, 80, 25);
    ShowWindow(dlg.Hwnd(), SW_SHOWNOACTIVATE);
    UpdateWindow(dlg.Hwnd());
    EXPECT_TRUE(TestSupport::SaveWindowPng(dlg.Hwnd(), TestSupport::PngPath(L"GeometryResized.png")));
    ShowWindow(dlg.Hwnd(), SW_HIDE);

    // Narrower than recorded: nothing moves left of or shrinks below its recorded rectangle.
    dlg.ResizeClientBy(-60, -40);
    ExpectRect(dlg.Rect(ID_OK), ok.left, ok.top, 80, 25);
    ExpectRect(dlg.Rect(ID_LIST), list.left, list.top, 200, 100);

    // Back at the recorded size every control is back at its recorded rectangle.
    dlg.ResizeClientBy(200, 150);
    dlg.ResizeClientBy(0, 0);
    const RECT edit2 = dlg.Rect(ID_EDIT), ok2 = dlg.Rect(ID_OK), list2 = dlg.Rect(ID_LIST);
    EXPECT_TRUE(EqualRect(&edit, &edit2));
    EXPECT_TRUE(EqualRect(&ok, &ok2));
    EXPECT_TRUE(EqualRect(&list, &list2));
}

TEST(GeometryResize, HalfShareIsTruncatedSeparately)
{
    LayoutDialog dlg;
    // Half of 31 is 15.5, cut to 15 for the move and again to 15 for the width: 200 + 15 = 215.
    // The right edge thus moves by 30 and not by 31.
    dlg.Bind(ID_EDIT, L"X[0.5]+CX[0.5]");
    dlg.list.RecordOriginalRects(dlg.Hwnd());
    const RECT edit = dlg.Rect(ID_EDIT);
    dlg.ResizeClientBy(31, 0);
    ExpectRect(dlg.Rect(ID_EDIT), edit.left + 15, edit.top, 215, 22);
}

TEST(GeometryResize, MaximumLayoutSizeCapsEachDimension)
{
    LayoutDialog dlg;
    dlg.Bind(ID_OK, L"X+Y");
    dlg.list.RecordOriginalRects(dlg.Hwnd());
    const RECT ok = dlg.Rect(ID_OK);
    const SIZE rec = dlg.Recorded();
    // Only the width is capped. Of the 250 pixels of growth 50 count, while the 70 in height count
    // in full.
    dlg.maxSize = SIZE{rec.cx + 50, 0};
    dlg.ResizeClientBy(250, 70);
    ExpectRect(dlg.Rect(ID_OK), ok.left + 50, ok.top + 70, 80, 25);
    // The list remembers the capped size for which it laid out, not the size of the client area.
    EXPECT_EQ(dlg.list.GetLastSize().cx, rec.cx + 50);
    EXPECT_EQ(dlg.list.GetLastSize().cy, rec.cy + 70);
}

TEST(GeometryResize, UnchangedSizeRunsNoPass)
{
    LayoutDialog dlg;
    dlg.Bind(ID_OK, L"X+Y");
    dlg.list.RecordOriginalRects(dlg.Hwnd());
    dlg.ResizeClientBy(20, 20);
    const RECT placed = dlg.Rect(ID_OK);
    // Moved by hand: a pass for the same client size leaves it where it is.
    SetWindowPos(dlg.Item(ID_OK), nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    const SIZE size = dlg.ClientSize();
    // The list compares the size with that of its last pass and skips the work when they agree, so
    // the button stays at 0, 0.
    dlg.list.ApplyAll(dlg.Hwnd(), size, dlg.Recorded(), SIZE{0, 0});
    ExpectRect(dlg.Rect(ID_OK), 0, 0, 80, 25);
    // One more pixel is enough for a new pass. It places the button from its recorded rectangle,
    // 21 pixels to the right, so the move by hand leaves no trace.
    dlg.list.ApplyAll(dlg.Hwnd(), SIZE{size.cx + 1, size.cy}, dlg.Recorded(), SIZE{0, 0});
    ExpectRect(dlg.Rect(ID_OK), placed.left + 1, placed.top, 80, 25);
}

TEST(GeometryResize, BindingsReplaceRemoveAndSkipMissingControls)
{
    LayoutDialog dlg;
    dlg.Bind(ID_MISSING, L"X+Y");
    dlg.Bind(ID_OK, L"CX");
    dlg.Bind(ID_OK, L"X+Y");
    dlg.Bind(ID_EDIT, L"CX");
    // Four calls leave three bindings: the second one for ID_OK replaced the first, and a control
    // that does not exist is accepted.
    EXPECT_EQ(dlg.list.GetCount(), 3);
    dlg.list.RecordOriginalRects(dlg.Hwnd());
    const RECT ok = dlg.Rect(ID_OK), edit = dlg.Rect(ID_EDIT);
    const CBindCtlToConstraint* missing = dlg.list.Find(ID_MISSING);
    ASSERT_NE(missing, nullptr);
    // The binding of the missing control stays in the list with an empty rectangle, and the passes
    // below skip it without disturbing the others.
    EXPECT_TRUE(IsRectEmpty(&missing->m_rect));

    dlg.ResizeClientBy(30, 30);
    ExpectRect(dlg.Rect(ID_OK), ok.left + 30, ok.top + 30, 80, 25);
    ExpectRect(dlg.Rect(ID_EDIT), edit.left, edit.top, 230, 22);

    dlg.list.Remove(ID_EDIT);
    // Removing an id that is no longer bound does nothing.
    dlg.list.Remove(ID_EDIT);
    EXPECT_EQ(dlg.list.Find(ID_EDIT), nullptr);
    dlg.ResizeClientBy(60, 30);
    // A removed control keeps the place of its last pass: 230 wide, neither back at 200 nor grown
    // to 260.
    ExpectRect(dlg.Rect(ID_EDIT), edit.left, edit.top, 230, 22);
    dlg.list.RemoveAll();
    EXPECT_EQ(dlg.list.GetCount(), 0);
}

TEST(GeometryResize, OfTwoControlsWithOneIdTheFirstMoves)
{
    LayoutDialog dlg;
    HWND first = dlg.Add(L"STATIC", 150, 10, 200, 40, 20, 0);
    HWND second = dlg.Add(L"STATIC", 150, 100, 200, 40, 20, 0);
    // GetDlgItem returns the first child with an id. The test rests on that being the control
    // created first.
    ASSERT_EQ(GetDlgItem(dlg.Hwnd(), 150), first);
    dlg.Bind(150, L"X");
    dlg.list.RecordOriginalRects(dlg.Hwnd());
    dlg.ResizeClientBy(25, 0);
    ExpectRect(ChildRectInParent(first, dlg.Hwnd()), 35, 200, 40, 20);
    ExpectRect(ChildRectInParent(second, dlg.Hwnd()), 100, 200, 40, 20);
}

TEST(GeometryResize, ReplacingKeepsTheRecordedRectangle)
{
    LayoutDialog dlg;
    dlg.Bind(ID_OK, L"X");
    const RECT ok = dlg.Rect(ID_OK);
    // The button is moved between the two bindings, so a second Bind that recorded again would
    // store 5, 5 instead of the first place.
    SetWindowPos(dlg.Item(ID_OK), nullptr, 5, 5, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    dlg.Bind(ID_OK, L"Y");
    const CBindCtlToConstraint* b = dlg.list.Find(ID_OK);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(EqualRect(&b->m_rect, &ok));
    // The flags are replaced as a whole: the earlier X is gone and not combined with Y.
    EXPECT_EQ(b->m_flags, GEO_Y);
}

TEST(GeometryResize, RestoreTextKeepsComboTextAndSelection)
{
    LayoutDialog dlg;
    dlg.Bind(ID_COMBO, L"CX+R");
    dlg.Bind(ID_EDIT, L"CX+R");
    dlg.list.RecordOriginalRects(dlg.Hwnd());
    SetWindowTextW(dlg.Item(ID_COMBO), L"typed text");
    // Resizing a combo box with an edit field can change its selection, so a partial one from 2 to
    // 5 shows whether text and selection are both put back.
    SendMessageW(dlg.Item(ID_COMBO), CB_SETEDITSEL, 0, MAKELPARAM(2, 5));
    SetWindowTextW(dlg.Item(ID_EDIT), L"edit text");
    dlg.ResizeClientBy(50, 0);
    wchar_t text[64] = {};
    GetWindowTextW(dlg.Item(ID_COMBO), text, 64);
    EXPECT_STREQ(text, L"typed text");
    const DWORD sel = static_cast<DWORD>(SendMessageW(dlg.Item(ID_COMBO), CB_GETEDITSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 2);
    EXPECT_EQ(HIWORD(sel), 5);
    GetWindowTextW(dlg.Item(ID_EDIT), text, 64);
    EXPECT_STREQ(text, L"edit text");
    EXPECT_EQ(dlg.Rect(ID_COMBO).right - dlg.Rect(ID_COMBO).left, 200);
}

TEST(GeometryMarkers, MarkerGivesItsAnchorToTheControlsInside)
{
    LayoutDialog dlg;
    // The marker is hidden and spans x 250 to 370 and y 10 to 110. The control at 340 is 50 wide
    // and ends at 390, past the right edge, so overlapping the marker is not enough to count as
    // inside.
    dlg.Add(L"BUTTON", ID_MARKER, 250, 10, 120, 100, BS_GROUPBOX, L"$Geometry:X+CY[0.5]", false);
    dlg.Add(L"BUTTON", ID_IN1, 260, 20, 50, 20, BS_PUSHBUTTON);
    dlg.Add(L"STATIC", ID_IN2, 260, 60, 50, 20, 0);
    dlg.Add(L"STATIC", ID_OUTSIDE, 340, 60, 50, 20, 0);
    EXPECT_TRUE(IsGeometryMarker(dlg.Item(ID_MARKER)));
    EXPECT_FALSE(IsGeometryMarker(dlg.Item(ID_IN1)));

    std::vector<UINT> ids;
    ForEachMarkedControl(dlg.Hwnd(), [&](UINT id, const CConstraint& c) {
        ids.push_back(id);
        EXPECT_EQ(c.m_flags, GEO_X | GEO_CY);
        EXPECT_FLOAT_EQ(c.m_factorCY, 0.5f);
    });
    // The controls are reported in the order of their creation, and the marker itself is not among
    // them.
    EXPECT_EQ(ids, (std::vector<UINT>{ID_IN1, ID_IN2}));
}

TEST(GeometryMarkers, WhatCountsAsAMarker)
{
    LayoutDialog dlg;
    // A marker is a hidden button, a group box or an automatic check box, whose text starts
    // exactly with "$Geometry:". Other case, a leading blank, a push button style, a visible
    // window or another window class rules it out.
    const struct {
        const wchar_t* cls;
        DWORD style;
        const wchar_t* text;
        bool visible;
        bool marker;
    } cases[] = {
        {L"BUTTON", BS_GROUPBOX, L"$Geometry:X", false, true},
        {L"BUTTON", BS_AUTOCHECKBOX, L"$Geometry:X", false, true},
        {L"BUTTON", BS_GROUPBOX, L"$Geometry:X", true, false},
        {L"BUTTON", BS_PUSHBUTTON, L"$Geometry:X", false, false},
        {L"BUTTON", BS_GROUPBOX, L"$geometry:X", false, false},
        {L"BUTTON", BS_GROUPBOX, L" $Geometry:X", false, false},
        {L"STATIC", 0, L"$Geometry:X", false, false},
    };
    int id = 300;
    for (const auto& c : cases) {
        HWND hwnd = dlg.Add(c.cls, id++, 0, 0, 10, 10, c.style, c.text, c.visible);
        EXPECT_EQ(IsGeometryMarker(hwnd), c.marker) << CStringA(c.text).GetString() << " style " << c.style;
    }
}

// Takes the place of a dialog for ApplyGroupBoxMarkers: it offers the window handle and
// AddControl, but notes the calls instead of binding anything.
struct MarkerHost {
    BOOL AddControl(UINT id, const CConstraint& c, MarkerHost* parent)
    {
        // The host must be handed its own address as the parent.
        EXPECT_EQ(parent, this);
        added.push_back({id, c.m_flags});
        return TRUE;
    }
    HWND GetSafeHwnd() const { return hwnd; }
    HWND hwnd;
    std::vector<std::pair<UINT, uint16_t>> added;
};

TEST(GeometryMarkers, ControlInsideTwoMarkersIsAddedTwice)
{
    LayoutDialog dlg;
    dlg.Add(L"BUTTON", ID_MARKER, 240, 0, 150, 150, BS_GROUPBOX, L"$Geometry:X", false);
    dlg.Add(L"BUTTON", ID_MARKER + 50, 250, 10, 100, 100, BS_GROUPBOX, L"$Geometry:CX", false);
    dlg.Add(L"STATIC", ID_IN1, 260, 20, 20, 20, 0);
    // Only the handle is borrowed; the window stays with dlg, which outlives the host.
    MarkerHost host{dlg.Hwnd(), {}};
    ApplyGroupBoxMarkers(&host);
    // The control at 260, 20 lies in both markers, so it is added once for each, in the order in
    // which the markers were created. The inner marker also lies within the outer one but is not
    // added.
    const std::vector<std::pair<UINT, uint16_t>> expected{{ID_IN1, GEO_X}, {ID_IN1, GEO_CX}};
    EXPECT_EQ(host.added, expected);
}

} // namespace
