// The hit location strip beside the real text view over a searched file: its marks where the hits are, a
// click, a drag and the wheel that scroll the text, and the picture in the light and the dark theme.
#include "ViewerTestFixture.h"
#include <BCGCBProInc.h>
#include <sstream>
#include <afxpriv.h>
#include "AppMessages.h"
#include "FileViewerLocationView.h"
#include "FileViewerView.h"
#include "TestSupport.h"

using namespace VIEWERTEST;

namespace {

const int STRIP_WIDTH = 60;
const int HEIGHT = 360;

class LocationStripTextViewTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        std::ostringstream text;
        for (int line = 1; line <= 400; ++line) {
            text << "line " << line;
            if (line == 3 || line == 150 || line == 151 || line == 390)
                text << " with a needle in it";
            text << "\n";
        }
        m_tree->Write(L"long.txt", text.str());
        Search(L"needle");
        Show(L"long.txt");
        // The colours a user would have: pale hit lines, marked in stronger tones in the strip.
        m_config->SetInt(L"TextTab Settings", L"OriginalLineColor", RGB(250, 200, 60));
        m_config->SetInt(L"TextTab Settings", L"SecondaryLineColor", RGB(90, 170, 250));
        m_config->SetInt(L"TextTab Settings", L"SelectedText", RGB(180, 210, 250));
        m_config->SetInt(L"TextTab Settings", L"HighlightColor", RGB(0, 0, 0));
        m_doc = MakeDoc();
        ASSERT_EQ(S_OK, m_doc->OpenCurrentItem(false));
        m_parent = CreateWindowExW(0, L"STATIC", L"Strip and text", WS_POPUP | WS_VISIBLE, 0, 0, 520, HEIGHT, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_parent);
        CCreateContext context = {};
        context.m_pCurrentDoc = m_doc.get();
        m_strip = static_cast<CFileViewerLocationView*>(RUNTIME_CLASS(CFileViewerLocationView)->CreateObject());
        ASSERT_TRUE(m_strip->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, STRIP_WIDTH, HEIGHT),
                                    CWnd::FromHandle(m_parent), AFX_IDW_PANE_FIRST, &context));
        m_text = new CFileViewerView();
        ASSERT_TRUE(m_text->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(STRIP_WIDTH, 0, 520, HEIGHT),
                                   CWnd::FromHandle(m_parent), AFX_IDW_PANE_FIRST + 1, &context));
        m_strip->SendMessage(WM_INITIALUPDATE);
        m_text->SendMessage(WM_INITIALUPDATE);
        Paint();
    }
    void TearDown() override
    {
        if (m_text && ::IsWindow(m_text->GetSafeHwnd()))
            m_text->DestroyWindow();
        if (m_strip && ::IsWindow(m_strip->GetSafeHwnd()))
            m_strip->DestroyWindow();
        DestroyWindow(m_parent);
        m_doc.reset();
        ViewerFixture::TearDown();
    }
    void Paint()
    {
        ::RedrawWindow(m_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TestSupport::PumpFor(60);
    }
    int FirstVisibleLine() { return int(m_text->SendEditor(SCI_GETFIRSTVISIBLELINE)); }
    void Mouse(UINT message, int y, WPARAM keys = MK_LBUTTON)
    {
        m_strip->SendMessage(message, keys, MAKELPARAM(30, y));
        Paint();
    }

    std::unique_ptr<CFileViewerDoc> m_doc;
    HWND m_parent = nullptr;
    CFileViewerLocationView* m_strip = nullptr;
    CFileViewerView* m_text = nullptr;
};

TEST_F(LocationStripTextViewTest, MarksStandWhereTheHitLinesAre)
{
    ASSERT_TRUE(m_text->HasEditor());
    const auto& layout = m_strip->GetLayout();
    ASSERT_GT(layout.documentHeight, 0);
    EXPECT_EQ(m_doc->GetDocumentHeight(), layout.documentHeight);
    TestSupport::Image image = TestSupport::CaptureWindow(m_strip->GetSafeHwnd());
    ASSERT_FALSE(image.Empty());
    // Line 150 (index 149) is marked in the primary colour at its place in the strip.
    RECT line = {};
    m_doc->GetLineRect(149, &line);
    const int y = int(layout.strip.top + line.top * layout.scale + 1.0);
    const COLORREF mark = image.At(STRIP_WIDTH / 2, y);
    EXPECT_TRUE(TestSupport::ColorNear(m_doc->GetOriginalLineColor(), mark, 2)) << std::hex << mark;
    // A line without a hit between them is not.
    m_doc->GetLineRect(99, &line);
    EXPECT_EQ(m_doc->GetBackColor(), image.At(STRIP_WIDTH / 2, int(layout.strip.top + line.top * layout.scale + 1.0)));
}

TEST_F(LocationStripTextViewTest, ClickDragAndWheelScrollTheText)
{
    ASSERT_EQ(0, FirstVisibleLine());
    const auto& layout = m_strip->GetLayout();
    // A click half way down the strip shows the middle of the text.
    const int middle = (layout.strip.top + layout.strip.bottom) / 2;
    Mouse(WM_LBUTTONDOWN, middle);
    const int clicked = FirstVisibleLine();
    EXPECT_GT(clicked, 150);
    EXPECT_LT(clicked, 210);
    // Dragging down scrolls further, and to the bottom shows the last line.
    Mouse(WM_MOUSEMOVE, middle + 40);
    EXPECT_GT(FirstVisibleLine(), clicked);
    Mouse(WM_MOUSEMOVE, HEIGHT + 50);
    const int last = int(m_text->SendEditor(SCI_GETLINECOUNT)) - 1;
    const int onScreen = int(m_text->SendEditor(SCI_LINESONSCREEN));
    EXPECT_GE(FirstVisibleLine() + onScreen, last);
    Mouse(WM_LBUTTONUP, HEIGHT + 50, 0);
    EXPECT_FALSE(m_strip->IsDragging());

    // After the drag the box follows the text again; the wheel moves it up a notch.
    Mouse(WM_LBUTTONDOWN, middle);
    Mouse(WM_LBUTTONUP, middle, 0);
    const int before = FirstVisibleLine();
    m_strip->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(30, middle));
    Paint();
    EXPECT_LT(FirstVisibleLine(), before);
    // The text view's own scrolling moves the box.
    m_text->SendEditor(SCI_SETFIRSTVISIBLELINE, 0);
    Paint();
    EXPECT_EQ(2, m_strip->GetLayout().box.top);
}

TEST_F(LocationStripTextViewTest, PicturesInBothThemes)
{
    m_text->SendEditor(SCI_SETFIRSTVISIBLELINE, 140);
    Paint();
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"viewer_strip_light.png"));
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManagerDark));
    m_doc->LoadColors();
    m_doc->SendToViews(WM_APP_SETTINGS_CHANGED, 0);
    Paint();
    Paint();
    TestSupport::Image image = TestSupport::CaptureWindow(m_strip->GetSafeHwnd());
    EXPECT_EQ(m_doc->GetBackColor(), image.At(5, HEIGHT - 5));
    TestSupport::SaveWindowPng(m_parent, TestSupport::PngPath(L"viewer_strip_dark.png"));
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
}

} // namespace
