/*
 * Builds a small tree, searches it for "red" and puts the found items in a fixed order into the
 * list that a contents view shows. SetUp makes the data and the parent window but no view, so a
 * test calls MakeView before it paints, clicks, sends keys or captures. ClickLine and Key send
 * input straight to the view's window and repaint, so Selected and Graphic can be read right after
 * them.
 */
#include "ContentsFixture.h"
#include "AppMessages.h"
#include "Seekwell.h"
#include "Settler.h"

namespace ContentsTest {

const std::vector<FileSpec>& TreeFiles()
{
    static const std::vector<FileSpec> files = {
        {L"alpha.txt", {2, 6, 10}}, {L"beta.txt", {1, 4}}, {L"gamma.txt", {3}}, {L"delta.txt", {3}}};
    return files;
}

CRecordingParent::CRecordingParent()
{
    CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
             L"contents", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(30, 30, 700, 520), nullptr, 0);
    ShowWindow(SW_SHOW);
}

CRecordingParent::~CRecordingParent()
{
    // Done here and not left to the base destructor, so that messages sent during destruction
    // still reach this class's WindowProc.
    DestroyWindow();
}

LRESULT CRecordingParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP_OPEN_LINE) {
        ++openLines;
        return 1;
    }
    if (message == WM_APP_CONTENTS_CONTEXT_MENU) {
        // The point is copied, since lParam is only a pointer owned by the sender.
        menuPoints.push_back(reinterpret_cast<const CNotifyPoint*>(lParam)->m_point);
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void ContentsFixture::SetUp()
{
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
    m_tree.reset(new TESTTREE::CTempTree(L"contents"));
    for (const FileSpec& file : TreeFiles()) {
        std::string text;
        for (int n = 1; n <= 12; ++n) {
            const bool hit = std::find(file.hitLines.begin(), file.hitLines.end(), n) != file.hitLines.end();
            text += (hit ? "a red line " : "plain line ") + std::to_string(n) + "\r\n";
        }
        m_tree->Write(file.name, text);
    }
    m_document.reset(new HOST::CHostDocument(m_config));
    m_tasks.reset(new HOST::CRunningTasks);
    m_notices.reset(new HOST::CNotificationDoc);
    m_session.reset(new HOST::CSearchSession(m_document, m_tasks, m_notices));
    SEEKWELL::SearchOptions o;
    o.locations = m_tree->Root();
    o.text = L"red";
    o.type = 0;
    std::wstring error;
    ASSERT_TRUE(m_session->Start(o, m_config, error)) << error;
    // The result list is counted and read below, so the search has to be over first.
    m_session->Wait();
    ASSERT_EQ(static_cast<int>(TreeFiles().size()), m_document->GetResultList()->GetCount());
    // The list in name order, so that orders are known.
    std::vector<ItemPtr> items;
    for (const FileSpec& file : TreeFiles())
        items.push_back(Find(file.name));
    m_contents.reset(new CTestContents(m_document, m_session.get()));
    m_contents->own = m_document->GetResultList()->Clone();
    m_contents->own->Assign(items);
    HOST::AddSurroundingLines(m_contents->own.get(), 2, 100, 1 << 20);
    m_parent.reset(new CRecordingParent);
}

void ContentsFixture::TearDown()
{
    if (m_view && ::IsWindow(m_view->GetSafeHwnd()))
        m_view->DestroyWindow();
    m_view = nullptr;
    // The contents document was given a raw pointer to the session, and the view one to the
    // contents document, so they go in the order view, contents, session.
    m_parent.reset();
    m_contents.reset();
    m_session.reset();
}

void ContentsFixture::MakeView(bool expanded, int w, int h)
{
    // Set before the view is created, because the view takes its default expansion from the
    // document.
    m_contents->SetExpanded(expanded);
    m_parent->SetWindowPos(nullptr, 0, 0, w + 40, h + 60, SWP_NOMOVE | SWP_NOZORDER);
    CView* view = PANEKIT::CreateContentViewer(m_parent.get(), m_contents.get(), true);
    m_view = dynamic_cast<CContentsView*>(view);
    ASSERT_NE(nullptr, m_view);
    m_view->MoveWindow(0, 0, w, h);
    Paint();
}

void ContentsFixture::Paint()
{
    m_view->Invalidate(FALSE);
    m_view->UpdateWindow();
    // A pass may change the scroll sizes and ask for one more.
    m_view->UpdateWindow();
}

ContentsFixture::ItemPtr ContentsFixture::Find(const wchar_t* name)
{
    // Looks in the search's own list, not in m_contents->own, so an item a test left out of the
    // view is still found.
    INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
    for (int i = 0; i < list->GetCount(); ++i)
        if (NameOf(list->GetItem(i)) == name)
            return list->GetItem(i);
    return ItemPtr();
}

std::wstring ContentsFixture::NameOf(const ItemPtr& item)
{
    auto* a = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    return a ? std::wstring(a->GetName().GetString()) : std::wstring();
}

boost::shared_ptr<CFileGraphic> ContentsFixture::Graphic(const ItemPtr& item)
{
    auto& map = m_view->ScreenFileGraphics();
    // find, unlike operator[], adds no empty entry to the view's map for an item not shown yet.
    auto found = map.find(item);
    return found == map.end() ? boost::shared_ptr<CFileGraphic>() : found->second;
}

std::pair<std::wstring, int> ContentsFixture::Selected()
{
    ItemPtr item;
    boost::shared_ptr<INTERNAL_IFC::ITextLine> line;
    m_view->GetSelectedItem(&item);
    m_view->GetSelectedLine(&line);
    return {NameOf(item), line ? line->GetLineNumber() : 0};
}

void ContentsFixture::ClickLine(const ItemPtr& item, int k)
{
    boost::shared_ptr<CFileGraphic> graphic = Graphic(item);
    ASSERT_TRUE(graphic);
    CFileGraphic::LineGraphicPtr group = graphic->GetLineGraphic(k);
    ASSERT_TRUE(group);
    POINT start;
    group->GetOwnLineStartPosition(start, group->GetLine());
    const CPoint scroll = m_view->GetScrollPosition();
    const int h = group->GetOwnLineHeight(group->GetLine());
    // The line's start is in scrolled content coordinates and the message needs client ones: with
    // start.y 130, height 16 and scroll 100, the click lands at y 38. Nothing is scrolled here, so
    // the line should already be in the window.
    const LPARAM at = MAKELPARAM(start.x + 40 - scroll.x, start.y + h / 2 - scroll.y);
    m_view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    m_view->SendMessage(WM_LBUTTONUP, 0, at);
    Paint();
}

void ContentsFixture::Key(UINT key)
{
    m_view->SendMessage(WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released, as Windows sets them for a
    // key-up; the low 1 is the repeat count.
    m_view->SendMessage(WM_KEYUP, key, 0xC0000001);
    Paint();
}

TestSupport::Image ContentsFixture::Capture()
{
    CRect client;
    m_view->GetClientRect(&client);
    Paint();
    CClientDC dc(m_view);
    return TestSupport::CaptureDc(dc.GetSafeHdc(), client);
}

} // namespace ContentsTest
