// The preview window over the host's document after a real search of pictures: each size's cells and images,
// the selection shared with the host's list, open and rename through the list actions, stored sizes outside
// the table, a results reset followed by the same selection, and failed creations.
#include "PreviewWindowFixture.h"

#include <map>
#include "AppMessages.h"
#include "BaseFileListCtrl.h"
#include "LibraryGlobals.h"
#include "Panekit.h"
#include "PreviewImageList.h"
#include "TestTree.h"

namespace PreviewWindowTest {

using TestSupport::PumpFor;
using TestSupport::PumpUntil;

namespace {

std::vector<CString> g_opened;
void RecordOpen(const std::vector<CString>& paths)
{
    g_opened = paths;
}

// Restores the shell's opening when a test ends.
struct OpenRecorder {
    OpenRecorder() : previous(CBaseFileListCtrl::SetShellOpenFunction(&RecordOpen)) { g_opened.clear(); }
    ~OpenRecorder() { CBaseFileListCtrl::SetShellOpenFunction(previous); }
    CBaseFileListCtrl::ShellOpenFunction previous;
};

int g_failingStep = 0;
bool FailAtStep(int step)
{
    return step != g_failingStep;
}

bool FileExists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST_F(PreviewWindowFixture, EachSizeShowsCellsOfItsSizeAndThePictures)
{
    ASSERT_NE(nullptr, MakeWindow());
    SelectInHost({Find(L"red.png"), Find(L"green.jpg"), Find(L"blue.bmp"), Find(L"notes.txt")});
    const struct {
        const wchar_t* name;
        COLORREF colour;
    } pictures[] = {{L"red.png", RGB(220, 30, 30)}, {L"green.jpg", RGB(30, 180, 40)}, {L"blue.bmp", RGB(30, 40, 210)}};
    for (int size = 0; size < 4; ++size) {
        SCOPED_TRACE(size);
        ChooseSize(size);
        CPreviewListCtrl* list = m_window->GetListCtrl();
        EXPECT_EQ(size, m_window->GetPreviewSize());
        EXPECT_EQ(size, list->GetThumbnailSize());
        EXPECT_TRUE(list->IsWindowVisible());
        EXPECT_FALSE(m_window->GetHandlerView()->IsWindowVisible());
        EXPECT_EQ(size, m_config->GetInt(L"UserInterface", L"ThumbnailSize", -9));
        HIMAGELIST images = reinterpret_cast<HIMAGELIST>(list->SendMessage(LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
        ASSERT_NE(nullptr, images);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(images, &cx, &cy);
        EXPECT_EQ(CPreviewListCtrl::CellSizeOf(size), cx);
        EXPECT_EQ(CPreviewListCtrl::CellSizeOf(size), cy);
        // One row per selected result, in order, named by the result.
        EXPECT_EQ((std::vector<std::wstring>{L"red.png", L"green.jpg", L"blue.bmp", L"notes.txt"}), RowTexts());
        for (const auto& picture : pictures) {
            SCOPED_TRACE(picture.name);
            const int image = WaitForFinalImage(Find(picture.name));
            ASSERT_GE(image, 0);
            EXPECT_TRUE(TestSupport::ColorNear(picture.colour, PreviewTest::CellCentre(images, image), 24))
                << std::hex << PreviewTest::CellCentre(images, image);
        }
        const CString name = CString(L"preview_thumbs_") + std::to_wstring(CPreviewListCtrl::CellSizeOf(size)).c_str();
        TestSupport::SaveWindowPng(m_window->GetSafeHwnd(), TestSupport::PngPath(std::wstring(name) + L".png"));
    }
    // Back to a size seen before: its cache still has the pictures.
    boost::shared_ptr<CPreviewImageList> small = m_window->GetListCtrl()->FindThumbnailImageList(0);
    ChooseSize(2);
    ChooseSize(0);
    EXPECT_EQ(small, m_window->GetListCtrl()->FindThumbnailImageList(0));
    EXPECT_EQ(2, small->GetImageStage(Find(L"red.png")));
}

TEST_F(PreviewWindowFixture, FollowsTheHostListsSelectionAndItsOwnDrivesTheListActions)
{
    ASSERT_NE(nullptr, MakeWindow());
    ASSERT_NE(nullptr, MakeHostList());
    ChooseSize(1);
    // The host's list selects one result: the thumbnails show it, and the single preview shows it.
    m_hostList->SendMessage(WM_APP_SELECT_ITEM, 0, reinterpret_cast<LPARAM>(Find(L"green.jpg").get()));
    ASSERT_EQ(1, m_document->GetSelectedResultList()->GetCount());
    TellSelectionChanged();
    EXPECT_EQ((std::vector<std::wstring>{L"green.jpg"}), RowTexts());
    ChooseSize(4);
    EXPECT_EQ(Find(L"green.jpg"), m_window->GetHandlerView()->m_item);

    // All selected in the host: every result is a thumbnail.
    m_hostList->SendMessage(WM_APP_SELECT_ALL, 0, 0);
    ASSERT_EQ(4, m_document->GetSelectedResultList()->GetCount());
    ChooseSize(1);
    ASSERT_EQ(4, m_window->GetListCtrl()->GetItemCount());

    // A thumbnail selected: the list actions see it; the host's selection stays.
    CPreviewListCtrl* list = m_window->GetListCtrl();
    const int blue = RowOf(Find(L"blue.bmp"));
    ASSERT_GE(blue, 0);
    list->SelectItem(blue);
    EXPECT_TRUE(list->GetListActions()->m_bSelectionChanged);
    list->SendMessage(WM_APP_CURRENT_ITEMS_CHANGED, 0, 0);
    EXPECT_FALSE(list->GetListActions()->m_bSelectionChanged);
    INTERNAL_RESULT_LIST::IResultList* own = list->GetSelectedResultList();
    ASSERT_EQ(1, own->GetCount());
    EXPECT_EQ(Find(L"blue.bmp"), own->GetItem(0));
    EXPECT_EQ(4, m_document->GetSelectedResultList()->GetCount());

    // Open (the menu command, routed by the preview window to the list) opens the thumbnail's file.
    OpenRecorder recorder;
    m_window->SendMessage(WM_COMMAND, MAKEWPARAM(32773, 0), 0);
    ASSERT_EQ(1u, g_opened.size());
    EXPECT_EQ(m_pictures->Path(L"blue.bmp"), g_opened[0]);

    // Select all reaches the list through the window's routing.
    m_window->SendMessage(WM_APP_SELECT_ALL, 0, 0);
    EXPECT_EQ(4, list->GetSelectedCount());
    g_opened.clear();
    m_window->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(4u, g_opened.size());
}

TEST_F(PreviewWindowFixture, RenameInPlaceRenamesTheFileAndEscapeRenamesNothing)
{
    ASSERT_NE(nullptr, MakeWindow());
    // Canaries beside the target and in the current folder.
    const std::wstring beside = std::wstring(m_pictures->Path(L"blue-canary.txt"));
    m_pictures->Text(L"blue-canary.txt", "canary");
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring here = std::wstring(current) + L"\\blue.bmp";
    {
        HANDLE file = ::CreateFileW(here.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::CloseHandle(file);
    }
    SelectInHost({Find(L"red.png"), Find(L"blue.bmp")});
    ChooseSize(1);
    CPreviewListCtrl* list = m_window->GetListCtrl();
    // The label editor ends when it loses the focus: the window is the active one.
    m_parent->SetForegroundWindow();
    m_parent->SetActiveWindow();
    list->SetFocus();
    const int row = RowOf(Find(L"blue.bmp"));
    ASSERT_GE(row, 0);

    // Escape: the edit ends and nothing is renamed.
    list->SelectItem(row);
    m_window->SendMessage(WM_APP_RENAME_ITEM, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return list->GetEditControl() != nullptr; }));
    list->GetEditControl()->SetWindowText(L"never.bmp");
    m_window->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    PumpFor(50);
    EXPECT_EQ(nullptr, list->GetEditControl());
    EXPECT_TRUE(FileExists(std::wstring(m_pictures->Path(L"blue.bmp"))));
    EXPECT_FALSE(FileExists(std::wstring(m_pictures->Path(L"never.bmp"))));

    // Enter: the file gets the typed name; nothing else moves.
    list->SetFocus();
    list->SelectItem(row);
    m_window->SendMessage(WM_COMMAND, MAKEWPARAM(32834, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return list->GetEditControl() != nullptr; }));
    CEdit* editor = list->GetEditControl();
    editor->SetWindowText(L"sky.bmp");
    editor->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(PumpUntil([&] { return list->GetEditControl() == nullptr; }));
    PumpFor(50);
    EXPECT_TRUE(FileExists(std::wstring(m_pictures->Path(L"sky.bmp"))));
    EXPECT_FALSE(FileExists(std::wstring(m_pictures->Path(L"blue.bmp"))));
    EXPECT_TRUE(FileExists(beside));
    EXPECT_TRUE(FileExists(here));
    EXPECT_TRUE(FileExists(std::wstring(m_pictures->Path(L"red.png"))));
    EXPECT_EQ(L"sky.bmp", NameOf(list->GetResultItem(row)));
    ::DeleteFileW(here.c_str());
    m_pictures->Track(m_pictures->Path(L"sky.bmp"));
}

TEST_F(PreviewWindowFixture, StoredSizeOutsideTheTableMeansTheSinglePreview)
{
    const struct {
        int stored;
        int used;
    } cases[] = {{7, 4}, {-1, 4}, {5, 4}, {2, 2}, {0, 0}, {4, 4}};
    SelectInHost({Find(L"red.png")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        m_config->SetInt(L"UserInterface", L"ThumbnailSize", c.stored);
        ASSERT_NE(nullptr, MakeWindow());
        EXPECT_EQ(c.used, m_window->GetPreviewSize());
        TellSelectionChanged();
        EXPECT_EQ(c.used, m_config->GetInt(L"UserInterface", L"ThumbnailSize", -9));
        CBCGPToolbarButton* button = m_window->GetToolBar()->GetButton(0);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(CString(PANEKIT::GetLanguageText(PREVIEW_SIZE::CaptionTextOf(c.used))), button->m_strText);
        EXPECT_EQ(c.used, button->GetImage());
        EXPECT_TRUE(m_window->GetActiveChild()->IsWindowVisible());
        m_window->DestroyWindow();
        m_window = nullptr;
    }
    // The caches and the captions refuse indexes of no size.
    ASSERT_NE(nullptr, MakeWindow());
    CPreviewListCtrl* list = m_window->GetListCtrl();
    for (int index : {-1, 4, 7, 100}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(list->GetThumbnailImageList(index));
        EXPECT_EQ(0, CPreviewListCtrl::CellSizeOf(index));
    }
    for (int index : {-1, 5, 7}) {
        SCOPED_TRACE(index);
        const CString before = m_window->GetToolBar()->GetButton(0)->m_strText;
        const int image = m_window->GetToolBar()->GetButton(0)->GetImage();
        m_window->GetToolBar()->SetSizeButtonText(index);
        EXPECT_EQ(before, m_window->GetToolBar()->GetButton(0)->m_strText);
        EXPECT_EQ(image, m_window->GetToolBar()->GetButton(0)->GetImage());
        EXPECT_EQ(0, PREVIEW_SIZE::CaptionTextOf(index));
        EXPECT_EQ(0u, PREVIEW_SIZE::CommandOf(index));
    }
    list->SetThumbnailSize(7);
    EXPECT_EQ(nullptr, reinterpret_cast<HIMAGELIST>(list->SendMessage(LVM_GETIMAGELIST, LVSIL_NORMAL, 0)));
}

TEST_F(PreviewWindowFixture, AResetFollowedByTheSameSelectionLoadsThePreviewAgain)
{
    ASSERT_NE(nullptr, MakeWindow());
    SelectInHost({Find(L"red.png")});
    // The window starts in the single preview: the host's message shows the selection.
    TellSelectionChanged();
    CPreviewHandlerView* view = m_window->GetHandlerView();
    ASSERT_TRUE(PumpUntil([&] { return view->m_controller && view->m_controller->IsLoaded(); }));
    EXPECT_EQ(Find(L"red.png"), view->m_item);

    // A new search (the same results come back): the preview is unloaded, then the same selection shows again.
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> first = view->m_controller;
    m_window->SendMessage(WM_APP_RESULTS_RESET, 0, 0);
    EXPECT_FALSE(view->m_item);
    TellSelectionChanged();
    EXPECT_EQ(Find(L"red.png"), view->m_item);
    // Loaded anew: a controller of its own, showing the picture.
    ASSERT_TRUE(PumpUntil([&] { return view->m_controller != first && view->m_controller->IsLoaded(); }));

    // A refresh of the item already shown does not load it again.
    boost::shared_ptr<INTERNAL_IFC::IPreviewController> loaded = view->m_controller;
    m_window->SendMessage(WM_APP_REFRESH, 0, 0);
    PumpFor(100);
    EXPECT_EQ(loaded, view->m_controller);
    EXPECT_TRUE(loaded->IsLoaded());

    // In thumbnail mode a reset drops the caches and their rows; the next selection fills fresh ones.
    SelectInHost({Find(L"red.png"), Find(L"green.jpg")});
    ChooseSize(1);
    boost::shared_ptr<CPreviewImageList> before = m_window->GetListCtrl()->FindThumbnailImageList(1);
    ASSERT_GE(WaitForFinalImage(Find(L"red.png")), 0);
    m_window->SendMessage(WM_APP_RESULTS_RESET, 0, 0);
    EXPECT_EQ(0, m_window->GetListCtrl()->GetItemCount());
    EXPECT_NE(before, m_window->GetListCtrl()->FindThumbnailImageList(1));
    TellSelectionChanged();
    EXPECT_EQ(2, m_window->GetListCtrl()->GetItemCount());
    EXPECT_GE(WaitForFinalImage(Find(L"green.jpg")), 0);
}

TEST_F(PreviewWindowFixture, AFailedCreateLeavesNothingUnderTheParent)
{
    const long live = CPreviewListWnd::GetLiveCount();
    CPreviewListWnd::SetCreateStepCheck(&FailAtStep);
    for (int step = CPreviewListWnd::kStepWindow; step <= CPreviewListWnd::kStepViewWindow; ++step) {
        SCOPED_TRACE(step);
        g_failingStep = step;
        EXPECT_EQ(nullptr, PANEKIT::CreatePreviewListCtrl(m_parent.get(), nullptr, m_document.get(), m_document.get()));
        PumpFor(10);
        EXPECT_EQ(nullptr, ::GetWindow(m_parent->GetSafeHwnd(), GW_CHILD));
        EXPECT_EQ(live, CPreviewListWnd::GetLiveCount());
    }
    CPreviewListWnd::SetCreateStepCheck(nullptr);
    // No parent window at all.
    EXPECT_EQ(nullptr, PANEKIT::CreatePreviewListCtrl(nullptr, nullptr, m_document.get(), m_document.get()));
    EXPECT_EQ(live, CPreviewListWnd::GetLiveCount());
    // Made, then gone with its window.
    ASSERT_NE(nullptr, MakeWindow());
    EXPECT_EQ(live + 1, CPreviewListWnd::GetLiveCount());
    EXPECT_EQ(m_window->GetSafeHwnd(), ::GetDlgItem(m_parent->GetSafeHwnd(), CPreviewListWnd::kControlId));
    m_window->DestroyWindow();
    m_window = nullptr;
    EXPECT_EQ(live, CPreviewListWnd::GetLiveCount());
}

TEST_F(PreviewWindowFixture, ThumbnailNoticesOfAnotherSizeOrItemAreIgnored)
{
    ASSERT_NE(nullptr, MakeWindow());
    SelectInHost({Find(L"red.png"), Find(L"green.jpg")});
    ChooseSize(2);
    CPreviewListCtrl* list = m_window->GetListCtrl();
    const LPARAM red = reinterpret_cast<LPARAM>(Find(L"red.png").get());
    EXPECT_EQ(0, list->SendMessage(WM_APP_THUMBNAIL_READY, (5 << 3) | 1, red));
    EXPECT_EQ(0, list->SendMessage(WM_APP_THUMBNAIL_READY, (5 << 3) | 2, reinterpret_cast<LPARAM>(this)));
    EXPECT_EQ(1, list->SendMessage(WM_APP_THUMBNAIL_READY, (5 << 3) | 2, red));
    LVITEMW data = {};
    data.mask = LVIF_IMAGE;
    data.iItem = RowOf(Find(L"red.png"));
    list->SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_EQ(5, data.iImage);
    // A row removed by the host keeps the others' items.
    list->SendMessage(WM_APP_ROWS_CHANGED, 0, red);
    EXPECT_EQ(1, list->GetItemCount());
    EXPECT_EQ(Find(L"green.jpg"), list->GetResultItem(0));
}

TEST_F(PreviewWindowFixture, ASizeCommandForTheSizeShownOnlyLaysOut)
{
    ASSERT_NE(nullptr, MakeWindow());
    SelectInHost({Find(L"red.png")});
    ChooseSize(1);
    m_config->SetInt(L"UserInterface", L"ThumbnailSize", 3);
    m_window->GetListCtrl()->DeleteAllItems();
    ChooseSize(1);
    EXPECT_EQ(3, m_config->GetInt(L"UserInterface", L"ThumbnailSize", -9));
    EXPECT_EQ(0, m_window->GetListCtrl()->GetItemCount());
    // Without a selected result a host message writes the setting and leaves the rows.
    ChooseSize(1);
    TellSelectionChanged();
    EXPECT_EQ(1, m_config->GetInt(L"UserInterface", L"ThumbnailSize", -9));
    EXPECT_EQ(1, m_window->GetListCtrl()->GetItemCount());
    SelectInHost({});
    ChooseSize(0);
    TellSelectionChanged();
    EXPECT_EQ(0, m_config->GetInt(L"UserInterface", L"ThumbnailSize", -9));
    EXPECT_EQ(1, m_window->GetListCtrl()->GetItemCount());
}

} // namespace PreviewWindowTest
