// View > Reports over the host's own search: the report of the shown results, made again when a new search
// ends, and of the selected results when the form says so, following the list's selection.
#include "MainWndFixture.h"
#include "ReportsContainerView.h"
#include "ReportsCtrl.h"
#include "ReportsDoc.h"
#include "ReportsPane.h"
#include "ReportsSelection.h"
#include "ReportsTextView.h"
#include "TestTree.h"

using namespace HostWindow;

namespace {

const UINT kViewReports = 40140;

class MainWndReportsTest : public CMainWndFixture {
protected:
    std::string ShownText()
    {
        CReportsCtrl* control = HOST::OpenReportsControl();
        CReportsContainerView* container = control ? control->GetContainerView() : nullptr;
        CReportsTextView* text = container ? container->GetTextView() : nullptr;
        return text && container->GetShownChild() == text ? text->GetEditorText() : std::string();
    }
    bool WaitShows(const std::string& part, DWORD timeoutMs = 15000)
    {
        return PumpUntil([&] { return ShownText().find(part) != std::string::npos; }, timeoutMs);
    }
};

} // namespace

TEST_F(MainWndReportsTest, TheReportFollowsTheSearchAndTheSelection)
{
    TESTTREE::CTempTree tree(L"host-reports");
    tree.Write(L"alpha.txt", "an invoice\n");
    tree.Write(L"sub\\beta.txt", "invoice one\ninvoice two\n");
    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, false);
    ClickCentre(Item(IDOK));
    ASSERT_TRUE(WaitForIdle());
    wnd->SendMessage(WM_COMMAND, kViewReports, 0);
    CReportsCtrl* control = HOST::OpenReportsControl();
    ASSERT_NE(nullptr, control) << "View > Reports opens the window";
    ASSERT_TRUE(WaitShows("alpha.txt")) << ShownText();
    EXPECT_NE(std::string::npos, ShownText().find("beta.txt"));

    // A new search: the report is made again of its results once it has ended.
    tree.Write(L"gamma.txt", "invoice three\n");
    // The reports window may stand over the Search button.
    wnd->StartSearch();
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(WaitShows("gamma.txt")) << ShownText();

    // The selected results only: the report follows the list's selection.
    CReportsSelection* form = control->GetSelectionForm();
    ASSERT_NE(nullptr, form);
    form->GetItemsCombo().SetCurSel(1);
    form->SendMessage(WM_COMMAND, MAKEWPARAM(3041, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(form->GetItemsCombo().GetSafeHwnd()));
    auto countShown = [&] {
        int shown = 0;
        for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"})
            shown += ShownText().find(name) != std::string::npos;
        return shown;
    };
    ASSERT_TRUE(PumpUntil([&] { return countShown() < 3; }, 10000)) << "only what the list has selected";
    ::SetForegroundWindow(hwnd);
    ::SetFocus(Grid()->GetSafeHwnd());
    Press(VK_HOME);
    ASSERT_TRUE(PumpUntil([&] { return countShown() == 1; }, 10000))
        << "the first row selected: its report" << ShownText();
    PressChord({VK_SHIFT, VK_END});
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string text = ShownText();
            return text.find("alpha.txt") != std::string::npos && text.find("gamma.txt") != std::string::npos &&
                   text.find("beta.txt") != std::string::npos;
        },
        10000))
        << "all rows selected: all in the report";
    ::SendMessageW(::GetParent(control->GetSafeHwnd()), WM_CLOSE, 0, 0);
    PumpFor(100);
    EXPECT_EQ(nullptr, HOST::OpenReportsControl());
}
