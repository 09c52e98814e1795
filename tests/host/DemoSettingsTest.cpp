// The demo's own settings beside the program: the store reads them whole, and they give the screenshot
// tour a window and a list pane in which every column the pictures need is shown side by side.
#include <gtest/gtest.h>
#include <algorithm>
#include "HostDocument.h"
#include "HostOptions.h"
#include "Settler.h"
#include "TestTree.h"
#include "WindowPlacement.h"

using namespace HOST;

namespace {
// A copy of the shipped settings (a store moves a file it cannot read aside, so the original stays).
boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> OpenDemoCopy(TESTTREE::CTempTree& tree)
{
    std::wstring app;
    const std::wstring copy = tree.Root() + L"\\" + kDemoConfigName;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (FAILED(SETTLER::GetAppPath(app)) || !::CopyFileW((app + kDemoConfigPath).c_str(), copy.c_str(), FALSE) ||
        FAILED(SETTLER::CreateConfigDataMgr(copy, config)))
        config.reset();
    return config;
}
} // namespace

TEST(DemoSettings, ReadWholeAndEveryPicturedColumnFitsTheListPane)
{
    TESTTREE::CTempTree tree(L"demo");
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = OpenDemoCopy(tree);
    ASSERT_TRUE(config) << "the demo's settings are missing beside the program";
    // A file the store refused is moved aside and reads as defaults.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((tree.Root() + L"\\demo.cfg.bad").c_str()));

    RECT window;
    bool maximized = true;
    ASSERT_TRUE(ParsePlacement(config->GetString(L"Window Settings", L"MainWindow", L""), window, maximized));
    EXPECT_FALSE(maximized);
    const int listWidth = config->GetInt(L"Window Settings", L"ResultListWidth", 0);
    EXPECT_GE(window.right - window.left, 1280);
    // The viewer beside the list keeps room for its find bar's row (386 dialog units, about 580 pixels).
    EXPECT_LE(listWidth, window.right - window.left - 600);
    EXPECT_EQ(0, config->GetInt(L"Window Settings", L"FileListFontZoom", 1)) << "widths are shown unscaled";

    // The columns as the list gets them: the pictured ones visible, in this order, all within the pane
    // (less its border and vertical scroll bar).
    CHostDocument document(config);
    std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>> columns;
    document.GetAllColumns(&columns);
    const COLUMN::ColumnType pictured[] = {COLUMN::CT_NAME, COLUMN::CT_LOCATION, COLUMN::CT_SIZE, COLUMN::CT_MODIFIED,
                                           COLUMN::CT_HITS};
    int shownWidth = 0, lastPosition = -1;
    for (const auto& column : columns)
        if (column->IsVisible())
            shownWidth += column->GetWidth();
    for (COLUMN::ColumnType type : pictured) {
        auto found =
            std::find_if(columns.begin(), columns.end(), [type](const auto& c) { return c->GetType() == type; });
        ASSERT_NE(columns.end(), found) << type;
        EXPECT_TRUE((*found)->IsVisible()) << type;
        EXPECT_GT((*found)->GetWidth(), 30) << type;
        EXPECT_GT((*found)->GetPosition(), lastPosition) << type;
        lastPosition = (*found)->GetPosition();
    }
    EXPECT_LE(shownWidth, listWidth - 4 - ::GetSystemMetrics(SM_CXVSCROLL));
}
