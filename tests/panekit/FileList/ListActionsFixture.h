#pragma once
// What the list actions stand on in the tests: a list window with rows and a selection (the list's
// IFileListCtrl), a host document and container over ResultFixture's items, tokens that name the items' files,
// a context-menu manager that records what it was asked, and a recorder of what the shell was asked to open.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>
#include <boost/make_shared.hpp>

#include "BaseFileListCtrl.h"
#include "FileListCtrl.h"
#include "ResultFixture.h"
#include "Seekwell.h"
#include "Settler.h"
#include "TestSupport.h"
#include "shellfunc.h"

namespace ListActionsTest {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

using ResultFixture::CAccess;
using ResultFixture::CToken;

// The host's document: the selection follows SetSelectedItems, RemoveItems drops the rows whose file is gone
// from its folder,
// and ExtractTokens makes a token naming each item's full path (items in failing are not prepared).
class CListDocument : public ResultFixture::CHostDocument {
public:
    void SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>& items) override
    {
        ++publications;
        if (onPublish)
            onPublish();
        selected->Clear();
        for (INTERNAL_IFC::IContainerItem* item : items) {
            int row = shown->IndexOfItem(item);
            if (row >= 0)
                selected->Add(shown->GetItem(row));
        }
    }
    void RemoveItems(const std::vector<ItemPtr>& items) override
    {
        removeCalls.push_back(items);
        std::vector<ItemPtr> gone;
        for (const ItemPtr& item : items) {
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
            // Gone: the file is not there, but its folder is (items of made-up folders stay).
            if (attributes && attributes->GetItemKind() == INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM &&
                !PathExists(L"\\\\?\\" + attributes->GetFullPath()) &&
                PathExists(L"\\\\?\\" + item->GetContainer()->GetPath()))
                gone.push_back(item);
        }
        all->RemoveItems(gone);
        shown->RemoveItems(gone);
        selected->RemoveItems(gone);
    }
    HRESULT ExtractTokens(const std::vector<ItemPtr>& items, INTERNAL_IFC::IItemTokenList* tokens,
                          INTERNAL_IFC::CTokenExtractFailures* failures, INTERNAL_IFC::ITokenExtractParms* parms,
                          INTERNAL_IFC::IWorkProgress* progress) override
    {
        ++extractions;
        extractThread = GetCurrentThreadId();
        hadFailures = failures != nullptr;
        hadProgress = progress != nullptr;
        options = {parms->GetOption1(), parms->GetOption2(), parms->GetOption3(), parms->GetOption4()};
        for (const ItemPtr& item : items) {
            if (failing.count(item.get())) {
                if (failures)
                    failures->push_back(INTERNAL_IFC::CTokenExtractFailure(
                        item, boost::make_shared<CCP_Exception>(E_FAIL, L"Preparing", 0, false, -1)));
                continue;
            }
            auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
            tokens->AddToken(boost::make_shared<CToken>(item, attributes->GetFullPath()));
        }
        return extractResult;
    }
    // Selects the rows directly, as a list that has published its selection.
    void Select(const std::vector<ItemPtr>& items)
    {
        selected->Clear();
        for (const ItemPtr& item : items)
            selected->Add(item);
    }

    int publications = 0;
    std::function<void()> onPublish;
    int extractions = 0;
    DWORD extractThread = 0;
    bool hadFailures = false;
    bool hadProgress = false;
    std::vector<bool> options;
    std::set<INTERNAL_IFC::IContainerItem*> failing;
    HRESULT extractResult = S_OK;
    std::vector<std::vector<ItemPtr>> removeCalls;
};

class CListContainer : public IFileListContainer {
public:
    CListContainer()
    {
        if (FAILED(SETTLER::CreateBlankConfigDataMgr(config)))
            config.reset();
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return config; }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetListConfig() override { return config; }
    HWND GetMenuOwner(HWND suggested) override
    {
        ownerAsked.push_back(suggested);
        return suggested;
    }
    bool CanModifyItems(const std::vector<ItemPtr>& items) override
    {
        modifyAsked.push_back(items.size());
        return canModify;
    }
    HWND GetCommandWindow(WPARAM) override { return nullptr; }
    void GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>*) override {}
    void SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>&) override {}

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    std::vector<HWND> ownerAsked;
    std::vector<size_t> modifyAsked;
    bool canModify = true;
};

// Keeps what an update handler said of its command.
class CEnableRecorder : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = false;
};

// A list window of fixed-height rows over the document's shown results; it tells its list actions when its
// selection changes, as the grid does.
class CFakeList : public INTERNAL_IFC::IFileListCtrl {
public:
    static const int kRowHeight = 20;
    static const int kWidth = 300;

    CFakeList(IFileListDocument* document, IFileListContainer* container) : document(document), container(container)
    {
        window.CreateEx(0, AfxRegisterWndClass(0), L"Result list", WS_POPUP | WS_VISIBLE,
                        CRect(40, 40, 40 + kWidth, 440), nullptr, 0);
    }
    ~CFakeList()
    {
        CancelEditLabel();
        window.DestroyWindow();
    }

    int GetSelectedCount() override { return static_cast<int>(selection.size()); }
    int GetItemCount() override { return document->GetResultList()->GetCount(); }
    int FindItem(const LVFINDINFOW*) override { return -1; }
    int GetNextItem(int start) override
    {
        auto next = selection.upper_bound(start);
        return next == selection.end() ? -1 : *next;
    }
    CEdit* GetEditControl() override { return editor.GetSafeHwnd() ? &editor : nullptr; }
    CEdit* EditLabel(int row) override
    {
        editedRow = row;
        ItemPtr item;
        GetResultItem(&item, row);
        auto attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        editor.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                      CRect(0, row * kRowHeight, kWidth, (row + 1) * kRowHeight), &window, 1);
        editor.SetWindowText(attributes ? attributes->GetName() : CString());
        return &editor;
    }
    void CancelEditLabel() override
    {
        if (editor.GetSafeHwnd())
            editor.DestroyWindow();
    }
    int HitTest(LVHITTESTINFO* hit) override
    {
        int row = hit->pt.y / kRowHeight;
        return hit->pt.x >= 0 && hit->pt.x < kWidth && hit->pt.y >= 0 && row < GetItemCount() ? row : -1;
    }
    int GetSelectionMark() override { return focused; }
    bool GetItemPosition(int row) override { return row >= 0 && row < GetItemCount(); }
    bool GetItemRect(int row, RECT* rect) override
    {
        if (row < 0 || row >= GetItemCount())
            return false;
        *rect = CRect(0, row * kRowHeight, kWidth, (row + 1) * kRowHeight);
        return true;
    }
    CWnd* GetWnd() override { return &window; }
    IFileListDocument* GetFileListDocument() override { return document; }
    IFileListContainer* GetFileListContainer() override { return container; }
    bool RemoveItem(INTERNAL_IFC::IContainerItem*) override { return true; }
    void GetResultItem(ItemPtr* item, int row) override { document->GetResultList()->GetItemAt(row, item); }
    void SelectAll() override
    {
        selection.clear();
        for (int row = 0; row < GetItemCount(); ++row)
            selection.insert(row);
        Changed();
    }
    void SelectItem(int row) override
    {
        selection = {row};
        Changed();
    }
    void SetFocusedItem(int row) override { focused = row; }
    void ClearSelection() override
    {
        selection.clear();
        Changed();
    }
    int GetSelectedItems(std::vector<INTERNAL_IFC::IContainerItem*>& items) override
    {
        if (selection.empty())
            return static_cast<int>(items.size());
        items.clear();
        for (int row : selection) {
            ItemPtr item;
            GetResultItem(&item, row);
            if (item)
                items.push_back(item.get());
        }
        return static_cast<int>(items.size());
    }
    int GetFirstSelected() override { return selection.empty() ? -1 : *selection.begin(); }

    // Selects rows, publishes them to the document and focuses the first one.
    void Select(const std::vector<int>& rows)
    {
        selection = std::set<int>(rows.begin(), rows.end());
        focused = rows.empty() ? -1 : rows.front();
        Changed();
        if (actions)
            actions->NotifySelectionChange();
    }
    void Changed()
    {
        if (actions)
            actions->m_bSelectionChanged = true;
    }

    IFileListDocument* document;
    IFileListContainer* container;
    CBaseFileListCtrl* actions = nullptr;
    CWnd window;
    CEdit editor;
    std::set<int> selection;
    int focused = -1;
    int editedRow = -1;
};

// What the menu managers of a test were asked. One test at a time uses it.
struct CMenuRecord {
    std::vector<int> modes;
    std::vector<POINT> shownAt;
    std::vector<HWND> owners;
    std::vector<int> commands;
    std::vector<size_t> itemCounts;
    std::vector<UINT> menuMessages;
    int created = 0;
    HRESULT initializeResult = S_OK;
    HRESULT showResult = S_OK;
    HRESULT commandResult = S_OK;
    LRESULT menuMessageResult = 0;
    // Runs while the menu is "open"; tests send messages or ask for a second menu from here.
    std::function<void(INTERNAL_IFC::IMenuDocument*)> whileOpen;
    // Runs for a command; by default the command asks the document for the items' tokens.
    bool extractForCommand = false;

    static CMenuRecord& Current()
    {
        static CMenuRecord record;
        return record;
    }
};

class CCommand : public INTERNAL_IFC::IMenuCommand {
public:
    void SetTokenList(const boost::shared_ptr<INTERNAL_IFC::IItemTokenList>& list) override { tokens = list; }
    HRESULT Execute(HWND) override { return S_OK; }
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> tokens;
};

class CFakeMenuMgr : public INTERNAL_IFC::IContextMenuMgr {
public:
    HRESULT Initialize(INTERNAL_IFC::IMenuDocument*, CMenu*, UINT, int) override { return E_NOTIMPL; }
    HRESULT InitializeMode(INTERNAL_IFC::IMenuDocument* document, int mode) override
    {
        CMenuRecord& record = CMenuRecord::Current();
        record.modes.push_back(mode);
        std::vector<ItemPtr> items;
        document->GetItems(&items);
        record.itemCounts.push_back(items.size());
        return record.initializeResult;
    }
    HRESULT ShowMenu(INTERNAL_IFC::IMenuDocument* document, HWND owner, POINT point) override
    {
        CMenuRecord& record = CMenuRecord::Current();
        record.shownAt.push_back(point);
        record.owners.push_back(owner);
        if (record.whileOpen)
            record.whileOpen(document);
        return record.showResult;
    }
    HRESULT ExecuteCommand(INTERNAL_IFC::IMenuDocument* document, int command, HWND owner) override
    {
        CMenuRecord& record = CMenuRecord::Current();
        record.commands.push_back(command);
        record.owners.push_back(owner);
        if (record.extractForCommand) {
            CCommand run;
            HRESULT hr = document->ExecuteCommand(&run);
            if (FAILED(hr))
                return hr;
        }
        return record.commandResult;
    }
    HRESULT InvokeCommand(INTERNAL_IFC::IMenuDocument*, HWND, UINT) override { return E_NOTIMPL; }
    HRESULT GetCommandHelp(UINT, CString*) override { return E_NOTIMPL; }
    HRESULT HandleMenuMsg(UINT message, WPARAM, LPARAM, LRESULT* result) override
    {
        CMenuRecord& record = CMenuRecord::Current();
        record.menuMessages.push_back(message);
        *result = record.menuMessageResult;
        return S_OK;
    }

    static HRESULT Create(boost::shared_ptr<INTERNAL_IFC::IContextMenuMgr>* manager)
    {
        ++CMenuRecord::Current().created;
        manager->reset(new CFakeMenuMgr);
        return S_OK;
    }
};

// Puts the recording menu manager in place of the shell's for one test.
class CFakeMenuScope {
public:
    CFakeMenuScope()
    {
        CMenuRecord::Current() = CMenuRecord();
        m_saved = ODDMENTS::SetContextMenuMgrFactory(&CFakeMenuMgr::Create);
    }
    ~CFakeMenuScope()
    {
        ODDMENTS::SetContextMenuMgrFactory(m_saved);
        CMenuRecord::Current() = CMenuRecord();
    }
    CMenuRecord& operator*() { return CMenuRecord::Current(); }
    CMenuRecord* operator->() { return &CMenuRecord::Current(); }

private:
    ODDMENTS::ContextMenuMgrFactory m_saved;
};

// Records what the shell was asked to open, in place of the shell, for one test.
class COpenRecorder {
public:
    COpenRecorder()
    {
        Opened().clear();
        Calls() = 0;
        m_saved = CBaseFileListCtrl::SetShellOpenFunction(&Record);
    }
    ~COpenRecorder() { CBaseFileListCtrl::SetShellOpenFunction(m_saved); }
    static std::vector<CString>& Opened()
    {
        static std::vector<CString> opened;
        return opened;
    }
    static int& Calls()
    {
        static int calls = 0;
        return calls;
    }

private:
    static void Record(const std::vector<CString>& paths)
    {
        ++Calls();
        Opened().insert(Opened().end(), paths.begin(), paths.end());
    }
    CBaseFileListCtrl::ShellOpenFunction m_saved;
};

// A folder on disk whose items are renamed on disk (the row's item takes the new name).
class CDiskContainer : public ResultFixture::CContainer {
public:
    explicit CDiskContainer(const std::wstring& folder) : CContainer((folder + L"\\").c_str(), (folder + L"\\").c_str())
    {
    }
    HRESULT RenameItem(const ItemPtr& item, const CString& newName, CString* finalName) override
    {
        renames.push_back(newName);
        auto file = static_cast<ResultFixture::CItem*>(item.get());
        if (!MoveFileW(path + file->name, path + newName))
            return HRESULT_FROM_WIN32(GetLastError());
        file->name = newName;
        if (finalName)
            *finalName = adjust ? adjust(newName) : newName;
        return S_OK;
    }
    // The name the container says the item got (it may differ from the one asked for).
    std::function<CString(const CString&)> adjust;
};

// The list actions over a list, a document and a container; items are found in the folders they name.
class CListActions {
public:
    CListActions() : list(&document, &container), actions(&list) { list.actions = &actions; }

    // An item in folder (a container of the file system made for it) with a result source, so that it can be
    // renamed.
    ItemPtr Add(const boost::shared_ptr<ResultFixture::CContainer>& folder, const std::wstring& name,
                int kind = INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM, bool isFolder = false)
    {
        auto item = boost::make_shared<ResultFixture::CItem>(folder, name.c_str(), 4, isFolder, kind);
        item->source = source;
        items.push_back(item);
        document.SetItems(items);
        return item;
    }
    std::vector<ItemPtr> Rows() { return document.Rows(); }

    CListDocument document;
    CListContainer container;
    CFakeList list;
    CBaseFileListCtrl actions;
    boost::shared_ptr<ResultFixture::CResultSource> source = boost::make_shared<ResultFixture::CResultSource>();
    std::vector<ItemPtr> items;
};

// A test of the list actions with the recording menu manager in place; its rows are items of a made-up folder.
class CListActionsCase : public testing::Test {
protected:
    CFakeMenuScope menu;
    boost::shared_ptr<ResultFixture::CContainer> folder =
        boost::make_shared<ResultFixture::CContainer>(L"C:\\Data\\", L"C:\\Data\\");
    CListActions fixture;

    // The text of the one message box that act shows; OK closes it.
    std::wstring MessageBoxText(const std::function<void()>& act)
    {
        TestSupport::ModalDriver driver;
        driver.Expect(L"", TestSupport::ModalDriver::Press(IDOK));
        act();
        EXPECT_TRUE(driver.WaitAllHandled(10000));
        return driver.Seen().empty() ? std::wstring() : driver.Seen().at(0).AllText();
    }
};

} // namespace ListActionsTest
