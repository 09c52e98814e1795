#pragma once
// Shared pieces of the document/view tests: a visible top-level host window that frames live in,
// a call log, and small helpers.
#include <afxwin.h>
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "TestSupport.h"

namespace DocviewTest {

// Calls recorded by the test classes, in order.
std::vector<std::string>& Log();

// A plain top-level window of the given client size, shown, that stands for the host's window.
class HostWindow {
public:
    HostWindow(int cx = 640, int cy = 480);
    ~HostWindow();
    HWND hwnd() const { return m_hwnd; }
    CWnd* wnd() const { return CWnd::FromHandle(m_hwnd); }

private:
    HWND m_hwnd = nullptr;
};

// The rectangle of a child in its parent's client coordinates.
CRect ChildRect(HWND hChild);

// Processes pending messages (bounded).
void Pump();

} // namespace DocviewTest
