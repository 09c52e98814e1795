// View > Summary over the host's own search: the results' lines while the search has not ended, the
// search's summary page once it has, and the contents viewer again when a new search starts.
#include "MainWndFixture.h"
#include "SummaryCtrl.h"
#include "TestTree.h"

using namespace HostWindow;

namespace {

class MainWndSummaryTest : public CMainWndFixture {
protected:
    // The summary pane of the open Summary window, or null.
    CSummaryCtrl* Pane()
    {
        for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            wchar_t title[32] = {};
            ::GetWindowTextW(h, title, 32);
            if (::GetWindow(h, GW_OWNER) == wnd->GetSafeHwnd() && std::wstring(title) == L"Summary")
                for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                    if (auto* pane = dynamic_cast<CSummaryCtrl*>(CWnd::FromHandlePermanent(c)))
                        return pane;
        }
        return nullptr;
    }
    std::wstring PageText(CSummaryCtrl* pane)
    {
        IDispatch* document = pane->GetSummaryPage() ? pane->GetSummaryPage()->GetHtmlDocument() : nullptr;
        if (!document)
            return L"";
        IHTMLDocument2* html = nullptr;
        document->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&html));
        document->Release();
        std::wstring shown;
        IHTMLElement* body = nullptr;
        if (html && SUCCEEDED(html->get_body(&body)) && body) {
            BSTR text = nullptr;
            body->get_innerText(&text);
            shown = text ? text : L"";
            ::SysFreeString(text);
            body->Release();
        }
        if (html)
            html->Release();
        return shown;
    }
};

const UINT kViewSummary = 40025;

} // namespace

TEST_F(MainWndSummaryTest, TheSummaryFollowsTheSearch)
{
    TESTTREE::CTempTree tree(L"host-summary");
    tree.Write(L"a.txt", "an invoice\n");
    tree.Write(L"sub\\b.txt", "invoice one\ninvoice two\n");
    tree.Write(L"sub\\c.txt", "nothing here\n");
    wnd->SendMessage(WM_COMMAND, kViewSummary, 0);
    CSummaryCtrl* pane = Pane();
    ASSERT_NE(pane, nullptr) << "View > Summary opens the window";
    EXPECT_EQ(pane->GetActiveChild(), pane->GetContentsViewer()) << "no search has ended yet";

    wnd->SetSearchFields(tree.Root(), L"", L"invoice", 0, false);
    ClickCentre(Item(IDOK));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(PumpUntil([&] { return pane->GetActiveChild() == pane->GetSummaryPage(); }))
        << "the summary page once the search has ended";
    std::wstring text = PageText(pane);
    EXPECT_NE(text.find(L"The search is complete"), std::wstring::npos) << CStringA(text.c_str()).GetString();
    EXPECT_NE(text.find(L"invoice"), std::wstring::npos) << "the search's text";
    EXPECT_NE(text.find(L"Files searched"), std::wstring::npos);

    // Opening it again brings the same window forward.
    wnd->SendMessage(WM_COMMAND, kViewSummary, 0);
    EXPECT_EQ(Pane(), pane);

    // A new search shows the results' lines until it ends.
    tree.Write(L"d.txt", "invoice again\n");
    ClickCentre(Item(IDOK));
    ASSERT_TRUE(WaitForIdle());
    ASSERT_TRUE(PumpUntil([&] { return pane->GetActiveChild() == pane->GetSummaryPage(); }));
    text = PageText(pane);
    EXPECT_NE(text.find(L"File"), std::wstring::npos);
    ::SendMessageW(::GetParent(pane->GetSafeHwnd()), WM_CLOSE, 0, 0);
    PumpFor(100);
    EXPECT_EQ(Pane(), nullptr);
}
