// The size warning of the viewer document: declined, the viewer shows why and keeps no item, and asks again
// next time; accepted, the item is shown.
#include "ViewerTestFixture.h"
#include <commctrl.h>
#include "TestSupport.h"

using TestSupport::ModalDriver;
using TestSupport::SeenWindow;
using namespace VIEWERTEST;

namespace {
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
        ModalDriver driver(3000);
        driver.ExpectDialog([=](const SeenWindow& window) {
            m_seen = window;
            SendMessageW(window.hwnd, TDM_CLICK_BUTTON, button, 0);
        });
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
    EXPECT_NE(std::wstring::npos, texts.find(L"1 KB")) << CStringA(texts.c_str()).GetString();
    EXPECT_FALSE(doc->GetShownItem());
    EXPECT_EQ(0, doc->GetLineCount());
    EXPECT_EQ(0, doc->GetPrimaryHitCount());
    EXPECT_TRUE(doc->GetName().IsEmpty());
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

    ASSERT_TRUE(OpenAnswering(*doc, IDOK));
    EXPECT_TRUE(doc->GetShownItem());
    EXPECT_EQ(4, doc->GetLineCount());
    EXPECT_EQ(2, doc->GetPrimaryHitCount());
}
