// Threads that paint through temporary GDI wrappers and then end: the wrappers they leave behind go with them,
// and the threads started afterwards run normally.
#include <afxwin.h>
#include <afxgdi.h>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>
#include "TestSupport.h"

namespace {

constexpr int kSide = 16;

// Paints a memory DC only through wrappers made by FromHandle and leaves them in the thread's temporary map;
// true when the fill landed.
bool PaintThroughTemporaryWrappers(COLORREF color) {
    void* bits = NULL;
    HBITMAP hBitmap = TestSupport::CreateTopDownDib(NULL, kSide, kSide, &bits);
    HDC hDC = ::CreateCompatibleDC(NULL);
    HBRUSH hBrush = ::CreateSolidBrush(color);
    if (hBitmap == NULL || hDC == NULL || hBrush == NULL) return false;

    CDC* pDC = CDC::FromHandle(hDC);
    CBitmap* pOldBitmap = pDC->SelectObject(CBitmap::FromHandle(hBitmap));
    CRect all(0, 0, kSide, kSide);
    pDC->FillRect(&all, CBrush::FromHandle(hBrush));
    CFont* pOldFont = pDC->SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    CGdiObject* pOldBrush = pDC->SelectObject(CGdiObject::FromHandle(hBrush));
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(0, 0, _T("x"), 1);
    ::GdiFlush();
    DWORD corner = ((const DWORD*)bits)[kSide * kSide - 1] & 0xFFFFFF;
    bool painted = corner == (DWORD)RGB(GetBValue(color), GetGValue(color), GetRValue(color));

    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldBitmap);
    ::DeleteDC(hDC);
    ::DeleteObject(hBrush);
    ::DeleteObject(hBitmap);
    return painted;
}

struct Painter {
    COLORREF color;
    std::atomic<int>* pPainted;
};

UINT AFX_CDECL PaintProc(LPVOID pParam) {
    Painter* p = (Painter*)pParam;
    if (PaintThroughTemporaryWrappers(p->color)) p->pPainted->fetch_add(1);
    return 0;
}

// Runs the painters on threads started one way, all at once, and waits for every one to end.
using StartPainters = std::function<void(std::vector<Painter>&)>;

void OnStdThreads(std::vector<Painter>& painters) {
    std::vector<std::thread> threads;
    for (Painter& p : painters) threads.emplace_back([&p] { PaintProc(&p); });
    for (std::thread& t : threads) t.join();
}

void OnWinThreads(std::vector<Painter>& painters) {
    std::vector<CWinThread*> threads;
    for (Painter& p : painters) {
        CWinThread* pThread = AfxBeginThread(PaintProc, &p, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (pThread == NULL) continue;
        pThread->m_bAutoDelete = FALSE;
        pThread->ResumeThread();
        threads.push_back(pThread);
    }
    for (CWinThread* pThread : threads) {
        ::WaitForSingleObject(pThread->m_hThread, INFINITE);
        delete pThread;
    }
}

struct Sequence {
    StartPainters start;
    std::atomic<int> painted{0};
    int expected = 0;
};

DWORD WINAPI RunSequence(LPVOID pParam) {
    Sequence* s = (Sequence*)pParam;
    const COLORREF colors[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(120, 60, 30)};
    std::vector<Painter> first;
    for (COLORREF c : colors) first.push_back({c, &s->painted});
    s->start(first);
    // after those ended, one more thread and then the rest of the round again
    std::vector<Painter> next{{RGB(10, 90, 170), &s->painted}};
    s->start(next);
    s->start(first);
    s->expected = (int)first.size() * 2 + (int)next.size();
    return 0;
}

}  // namespace

TEST(GdiThreadExit, ThreadsThatPaintThroughTemporaryWrappersEndWithoutBlockingTheNextOnes) {
    const struct {
        const char* name;
        StartPainters start;
    } starters[] = {
        {"std::thread", OnStdThreads},
        {"AfxBeginThread", OnWinThreads},
    };
    for (const auto& starter : starters) {
        SCOPED_TRACE(starter.name);
        Sequence* s = new Sequence;
        s->start = starter.start;
        HANDLE hRunner = ::CreateThread(NULL, 0, RunSequence, s, 0, NULL);
        ASSERT_NE(nullptr, hRunner);
        DWORD waited = ::WaitForSingleObject(hRunner, 20000);
        ::CloseHandle(hRunner);
        if (waited != WAIT_OBJECT_0) {
            // the runner is stuck in a thread start or end; it keeps its sequence
            ADD_FAILURE() << "painting threads did not all end within 20 s";
            return;
        }
        EXPECT_EQ(s->expected, s->painted.load());
        delete s;
    }
}
