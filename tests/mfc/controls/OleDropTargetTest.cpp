// COleDropTarget: a registered window's drop target turns OLE's calls into its overridables, with the window,
// the dragged data and the point in client coordinates; the effect is kept to what the source allows.
#include <afxole.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "CtlTestHost.h"

namespace {

// Plays OLE's part by calling the IDropTarget of a registered window directly, with no mouse or
// modal loop. CRecordingTarget logs the overridables that run and keeps the window, point and text
// check of the latest one. The test then compares that log and the returned effects with what a
// drag should produce.
class CRecordingTarget : public COleDropTarget {
public:
    std::vector<std::string> calls;
    CPoint lastPoint;
    bool sawText = false;
    CWnd* lastWnd = nullptr;
    // The effect offered in reply to enter and over; the test leaves it at copy and varies what
    // the source allows.
    DROPEFFECT answer = DROPEFFECT_COPY;
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD, CPoint point) override {
        calls.push_back("enter");
        Note(pWnd, pData, point);
        return answer;
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD, CPoint point) override {
        calls.push_back("over");
        Note(pWnd, pData, point);
        return answer;
    }
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT, CPoint point) override {
        calls.push_back("drop");
        Note(pWnd, pData, point);
        return TRUE;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    // Overwrites the previous values, so they describe only the most recent enter, over or drop.
    void Note(CWnd* pWnd, COleDataObject* pData, CPoint point) {
        lastWnd = pWnd;
        lastPoint = point;
        sawText = pData->IsDataAvailable(CF_UNICODETEXT) != FALSE;
    }
};

TEST(OleDropTarget, RegisteredWindowReceivesTheDragAsOverridables) {
    CCtlTestHost host;
    CRecordingTarget target;
    ASSERT_TRUE(target.Register(&host));
    EXPECT_FALSE(target.Register(&host)) << "one target per window";
    // The direct OLE call fails too, which shows that Register made a real OLE registration.
    EXPECT_EQ(::RegisterDragDrop(host.m_hWnd, target.GetDropTarget()), DRAGDROP_E_ALREADYREGISTERED);

    COleDataSource* pSource = new COleDataSource;
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 8);
    // Eight bytes are the three letters and the terminator at 2 bytes each.
    memcpy(::GlobalLock(hText), L"abc", 8);
    ::GlobalUnlock(hText);
    pSource->CacheGlobalData(CF_UNICODETEXT, hText);
    IDataObject* pData = pSource->GetDataObject();

    // OLE passes screen coordinates, so the point is converted first, and the target must turn it
    // back into (30, 40).
    CPoint client(30, 40), screen = client;
    host.ClientToScreen(&screen);
    POINTL pt = {screen.x, screen.y};
    IDropTarget* pTarget = target.GetDropTarget();
    // The effect goes in as what the source allows and comes out as what the target chose: copy
    // out of copy and move.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(pTarget->DragEnter(pData, MK_LBUTTON, pt, &effect), S_OK);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
    EXPECT_EQ(target.lastPoint, client);
    EXPECT_EQ(target.lastWnd->GetSafeHwnd(), host.m_hWnd);
    EXPECT_TRUE(target.sawText);

    // the source allows only a move: a copy is refused
    effect = DROPEFFECT_MOVE;
    // The target still answers copy, which is not allowed now, so nothing remains. The call itself
    // still succeeds.
    ASSERT_EQ(pTarget->DragOver(MK_LBUTTON, pt, &effect), S_OK);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
    ASSERT_EQ(pTarget->DragLeave(), S_OK);

    // The last call overwrote effect with none, so it is set again; after the leave, a new enter
    // has to supply the data.
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(pTarget->DragEnter(pData, MK_LBUTTON, pt, &effect), S_OK);
    ASSERT_EQ(pTarget->Drop(pData, MK_LBUTTON, pt, &effect), S_OK);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
    // The test calls DragOver only once. The second "over" comes from Drop, which asks for the
    // effect again before it calls OnDrop.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "leave", "enter", "over", "drop"}));

    target.Revoke();
    // GetDropTarget still works after Revoke, and OLE accepts the window again.
    EXPECT_EQ(::RegisterDragDrop(host.m_hWnd, target.GetDropTarget()), S_OK) << "revoked: the window is free";
    ::RevokeDragDrop(host.m_hWnd);
    pSource->InternalRelease();
}

}  // namespace
