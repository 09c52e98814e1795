/*
 * Routes the host's two toolbar commands, loads the tests' resource DLL and counts the pixels of a
 * captured window that match a colour.
 */
#include "BcgTestHost.h"
#include <cstdlib>

BEGIN_MESSAGE_MAP(CBcgTestHost, CWnd)
    ON_COMMAND(ID_TB_RUN, OnRun)
    ON_COMMAND(ID_TB_STOP, OnStop)
    ON_UPDATE_COMMAND_UI(ID_TB_RUN, OnUpdateRun)
    ON_UPDATE_COMMAND_UI(ID_TB_STOP, OnUpdateStop)
END_MESSAGE_MAP()

HMODULE LoadBcgTestResources() {
    static HMODULE s_module = NULL;
    // A failed load leaves the pointer null, so the next call tries again.
    if (!s_module) {
        s_module = ::LoadLibraryW(L"BcgTestRes.dll");
        if (s_module) {
            auto init = (void (*)())::GetProcAddress(s_module, "BcgTestRes_Init");
            if (init) init();
        }
    }
    return s_module;
}

int CountColor(const TestSupport::Image& img, const RECT& rc, COLORREF clr, int tolerance) {
    int n = 0;
    // The rectangle is clipped to the image; its right and bottom edges are excluded.
    for (int y = std::max(0, (int)rc.top); y < std::min(img.height, (int)rc.bottom); ++y)
        for (int x = std::max(0, (int)rc.left); x < std::min(img.width, (int)rc.right); ++x)
            n += TestSupport::ColorNear(img.At(x, y), clr, tolerance);
    return n;
}
