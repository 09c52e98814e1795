/*
 * Gives each test its own picture folder, a finished search over it and a visible parent window
 * for the preview. SetUp waits for the search, so a test can look up items by name from its first
 * line. SelectInHost changes only the document; the rows follow after TellSelectionChanged or a
 * change of size through ChooseSize. MakeWindow has to succeed before the helpers that send to
 * m_window or read its list, since they use the pointer without a null check. TearDown takes the
 * windows down before the session, the document and the pictures behind them.
 */
#include "PreviewWindowFixture.h"

#include "AppMessages.h"
#include "Panekit.h"
#include "PreviewImageList.h"
#include "Seekwell.h"
#include "resultitemwrapper.h"

namespace PreviewWindowTest {

using TestSupport::PumpUntil;

void PreviewWindowFixture::SetUp()
{
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(m_config));
    m_pictures.reset(new PreviewTest::CPictureFolder);
    m_pictures->Picture(L"red.png", 240, 180, RGB(220, 30, 30));
    m_pictures->Picture(L"green.jpg", 200, 200, RGB(30, 180, 40));
    m_pictures->Picture(L"blue.bmp", 160, 220, RGB(30, 40, 210));
    m_pictures->Text(L"notes.txt", "a few words\r\n");
    m_document.reset(new HOST::CHostDocument(m_config));
    m_tasks.reset(new HOST::CRunningTasks);
    m_notices.reset(new HOST::CNotificationDoc);
    m_session.reset(new HOST::CSearchSession(m_document, m_tasks, m_notices));
    SEEKWELL::SearchOptions options;
    options.locations = std::wstring(m_pictures->Path(L"").TrimRight(L'\\'));
    std::wstring error;
    ASSERT_TRUE(m_session->Start(options, m_config, error)) << error;
    // The count below is final only after this wait; before it, results may still be arriving.
    m_session->Wait();
    ASSERT_EQ(4, m_document->GetResultList()->GetCount());
    m_parent.reset(new CWnd);
    // The outer width of 720 is chosen against the layout in MakeHostList, which puts a list 300
    // wide beside a preview 400 wide.
    m_parent->CreateEx(
        0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
        L"preview window", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(40, 40, 760, 600), nullptr, 0);
    m_parent->ShowWindow(SW_SHOW);
}

void PreviewWindowFixture::TearDown()
{
    // A test that stopped at a failed assertion may have left its step check set, which would make
    // window creation fail in later tests.
    CPreviewListWnd::SetCreateStepCheck(nullptr);
    // TearDown also runs when an assertion stopped SetUp early, so the parent may not exist yet.
    if (m_parent && m_parent->GetSafeHwnd())
        m_parent->DestroyWindow();
    // The preview window and the list window delete themselves with their windows.
    m_hostList = nullptr;
    m_window = nullptr;
    m_parent.reset();
    // Messages still queued are handled here, while the session and the document are alive.
    TestSupport::PumpFor(50);
    m_session.reset();
    m_document.reset();
    m_pictures.reset();
}

CPreviewListWnd* PreviewWindowFixture::MakeWindow()
{
    // The one document object serves as both interfaces the factory asks for. A null from the
    // factory passes through the cast as null.
    CWnd* window = PANEKIT::CreatePreviewListCtrl(m_parent.get(), nullptr, m_document.get(), m_document.get());
    m_window = dynamic_cast<CPreviewListWnd*>(window);
    return m_window;
}

CWnd* PreviewWindowFixture::MakeHostList()
{
    m_hostList = PANEKIT::CreateFileListCtrl(m_parent.get(), m_document.get(), m_document.get(), m_document.get());
    if (m_hostList) {
        m_hostList->MoveWindow(0, 0, 300, 500);
        // The search ended in SetUp, before this list existed, so the list is told of the results
        // here.
        m_hostList->SendMessage(WM_APP_RESULTS_UPDATED, 0, reinterpret_cast<LPARAM>(L"No results"));
        TestSupport::PumpFor(50);
    }
    if (m_window)
        m_window->MoveWindow(300, 0, 400, 500);
    return m_hostList;
}

// The name must match exactly, including case; the first match wins, and no match gives an empty
// pointer.
ItemPtr PreviewWindowFixture::Find(const wchar_t* name)
{
    INTERNAL_RESULT_LIST::IResultList* list = m_document->GetResultList();
    for (int i = 0; i < list->GetCount(); ++i)
        if (NameOf(list->GetItem(i)) == name)
            return list->GetItem(i);
    return ItemPtr();
}

std::wstring PreviewWindowFixture::NameOf(const ItemPtr& item)
{
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    return attributes ? std::wstring(attributes->GetName().GetString()) : std::wstring();
}

void PreviewWindowFixture::SelectInHost(const std::vector<ItemPtr>& items)
{
    std::vector<INTERNAL_IFC::IContainerItem*> raw;
    for (const ItemPtr& item : items)
        raw.push_back(item.get());
    m_document->SetSelectedItems(raw);
}

void PreviewWindowFixture::ChooseSize(int size)
{
    // The high word is 0, as in a command that comes from a menu.
    m_window->SendMessage(WM_COMMAND, MAKEWPARAM(PREVIEW_SIZE::CommandOf(size), 0), 0);
}

void PreviewWindowFixture::TellSelectionChanged()
{
    m_window->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
}

int PreviewWindowFixture::RowOf(const ItemPtr& item)
{
    CPreviewListCtrl* list = m_window->GetListCtrl();
    for (int row = 0; row < list->GetItemCount(); ++row)
        if (list->GetResultItem(row) == item)
            return row;
    return -1;
}

int PreviewWindowFixture::WaitForFinalImage(const ItemPtr& item)
{
    CPreviewListCtrl* list = m_window->GetListCtrl();
    boost::shared_ptr<CPreviewImageList> cache = list->FindThumbnailImageList(list->GetThumbnailSize());
    if (!cache)
        return -1;
    int image = -1;
    const bool done = PumpUntil(
        [&] {
            const int row = RowOf(item);
            // Only a row the list draws asks for its image.
            list->EnsureVisible(row, FALSE);
            list->UpdateWindow();
            // Stage 2 in the cache is not enough: the row itself must also report an index of 0 or
            // more, and that index is what the caller gets. Until both hold, the pump goes on, for
            // at most 15 seconds.
            if (row < 0 || cache->GetImageStage(item) != 2)
                return false;
            LVITEMW data = {};
            data.mask = LVIF_IMAGE;
            data.iItem = row;
            list->SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
            image = data.iImage;
            return image >= 0;
        },
        15000);
    return done ? image : -1;
}

std::vector<std::wstring> PreviewWindowFixture::RowTexts()
{
    std::vector<std::wstring> texts;
    CPreviewListCtrl* list = m_window->GetListCtrl();
    for (int row = 0; row < list->GetItemCount(); ++row)
        texts.push_back(std::wstring(list->GetItemText(row, 0).GetString()));
    return texts;
}

} // namespace PreviewWindowTest
