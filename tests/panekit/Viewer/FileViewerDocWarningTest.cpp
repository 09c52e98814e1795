// The size warning of the viewer document: declined, the viewer shows why and keeps no item, and asks again
// next time; accepted, the item is shown.
#include "ViewerTestFixture.h"
#include <commctrl.h>
#include <map>
#include "TestSupport.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;
using namespace VIEWERTEST;

namespace {
// The fixture leaves a.txt as the host's current item under a limit it exceeds, so opening it
// raises the warning. Tests open through OpenAnswering and then read from m_seen what the dialog
// showed.
class FileViewerDocWarningTest : public ViewerFixture {
protected:
    void SetUp() override
    {
        ViewerFixture::SetUp();
        Search(L"apple");
        Show(L"a.txt");
        // Every text longer than 10 characters is "large".
        m_config->SetInt(L"Options", L"OpenFileWarnSize", 10);
        m_config->SetInt(L"Messages", L"msg762", 0);
    }
    // Opens with the warning answered by button; returns whether the warning came.
    bool OpenAnswering(CFileViewerDoc& doc, int button, bool force = false)
    {
        // The answer is set up before the open, because the modal dialog appears inside
        // OpenCurrentItem, which returns only once the dialog is closed.
        ModalDriver driver(3000);
        driver.ExpectDialog([=](const SeenWindow& window) {
            // Copied before the click, which ends the dialog; the tests read its texts afterwards.
            m_seen = window;
            SendMessageW(window.hwnd, TDM_CLICK_BUTTON, button, 0);
        });
        // Either answer gives S_OK: declining is not an error.
        EXPECT_EQ(S_OK, doc.OpenCurrentItem(force));
        return driver.HandledCount() == 1;
    }
    SeenWindow m_seen;
};
} // namespace

TEST_F(FileViewerDocWarningTest, DeclinedShowsTheRefusalAndAsksAgainNextTime)
{
    auto doc = MakeDoc();
    ASSERT_TRUE(OpenAnswering(*doc, IDCANCEL));
    const std::wstring texts = m_seen.AllText();
    EXPECT_NE(std::wstring::npos, texts.find(L"a.txt")) << CStringA(texts.c_str()).GetString();
    // The 40 characters of a.txt are shown as 1 KB, not as 0.
    EXPECT_NE(std::wstring::npos, texts.find(L"1 KB")) << CStringA(texts.c_str()).GetString();
    EXPECT_FALSE(doc->GetShownItem());
    EXPECT_EQ(0, doc->GetLineCount());
    EXPECT_EQ(0, doc->GetPrimaryHitCount());
    EXPECT_TRUE(doc->GetName().IsEmpty());
    // The refusal is handed out as the document's text, although the line count is 0 and no item
    // is kept.
    const CStringA utf8 = doc->GetText();
    wchar_t wide[512] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 511);
    const CString shown(wide);
    EXPECT_EQ(0, shown.Find(L"This file is too large to show.")) << CStringA(shown).GetString();
    EXPECT_NE(-1, shown.Find(L"a.txt"));
    // The host's item is still the current one.
    boost::shared_ptr<IFileViewerItem> current;
    doc->GetCurrentItem(&current);
    EXPECT_TRUE(current);

    // The same document, again without force: the earlier refusal is not remembered.
    ASSERT_TRUE(OpenAnswering(*doc, IDOK));
    EXPECT_TRUE(doc->GetShownItem());
    // Three line feeds make four lines, the last one empty.
    EXPECT_EQ(4, doc->GetLineCount());
    EXPECT_EQ(2, doc->GetPrimaryHitCount());
}

// Room each text button of the dialog lacks for its text in its font (0 when it fits); named by its text.
std::map<std::wstring, int> MissingRoom(HWND dialog)
{
    std::map<std::wstring, int> missing;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[128] = {}, cls[32] = {};
        ::GetWindowTextW(child, text, 128);
        ::GetClassNameW(child, cls, 32);
        const std::wstring name = text;
        // The details button is listed under both of its labels, since its text changes when it is
        // clicked.
        if (std::wstring(cls) != L"Button" ||
            (name != L"See details" && name != L"Hide details" && name != L"Do not ask me again"))
            continue;
        HDC dc = ::GetDC(child);
        // A fresh DC holds the system font, so the control's own must be selected or the wrong
        // widths are measured.
        HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageW(child, WM_GETFONT, 0, 0));
        CRect need(0, 0, 0, 0);
        ::DrawTextW(dc, text, -1, &need, DT_SINGLELINE | DT_CALCRECT);
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        CRect rect;
        ::GetWindowRect(child, &rect);
        // The arrow or the box stands before the text.
        const int glyph = ::GetSystemMetrics(SM_CXMENUCHECK);
        // Each shortfall stops at 0, so spare width cannot hide missing height. A text 100 wide
        // with a glyph of 15 in a button 110 wide lacks 5.
        missing[name] = std::max(0, need.Width() + glyph - rect.Width()) + std::max(0, need.Height() - rect.Height());
    }
    return missing;
}

TEST_F(FileViewerDocWarningTest, TheWarningsDetailsButtonAndCheckBoxShowTheirWholeTexts)
{
    auto doc = MakeDoc();
    ModalDriver driver(5000);
    std::map<std::wstring, int> closed, open;
    driver.ExpectDialog([&](const SeenWindow& window) {
        TestSupport::PumpFor(100);
        TestSupport::SaveWindowPng(window.hwnd, TestSupport::PngPath(L"viewer_size_warning.png"));
        closed = MissingRoom(window.hwnd);
        // Clicking the button by its label unfolds the details, so the second measurement sees the
        // taller dialog's controls.
        for (HWND child = ::GetWindow(window.hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            wchar_t text[64] = {};
            ::GetWindowTextW(child, text, 64);
            if (std::wstring(text) == L"See details")
                ::SendMessageW(child, BM_CLICK, 0, 0);
        }
        TestSupport::PumpFor(150);
        TestSupport::SaveWindowPng(window.hwnd, TestSupport::PngPath(L"viewer_size_warning_details.png"));
        open = MissingRoom(window.hwnd);
        // The handler must close the dialog itself, or OpenCurrentItem below would not return.
        SendMessageW(window.hwnd, TDM_CLICK_BUTTON, IDOK, 0);
    });
    EXPECT_EQ(S_OK, doc->OpenCurrentItem(false));
    // Comparing whole maps also proves that both controls were found: an absent one would be a
    // missing key, not a 0.
    EXPECT_EQ((std::map<std::wstring, int>{{L"See details", 0}, {L"Do not ask me again", 0}}), closed);
    EXPECT_EQ((std::map<std::wstring, int>{{L"Hide details", 0}, {L"Do not ask me again", 0}}), open);
}
