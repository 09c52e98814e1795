/*
 * Sets up a window, document, columns and grid for each test, then drives the grid with messages
 * sent straight to its window, so each message has been handled when its helper returns. Build
 * wires the objects in dependency order: the configuration, the host document with its items, the
 * columns read from it, and last the grid. Input helpers turn a row and column into client
 * coordinates using the grid's own geometry. Results are read back from the grid's selection or
 * from the lists that the document and the frame record. Row numbers are positions in the host's
 * result list.
 */
#pragma once
// A file list grid in a visible frame over the host's own document, filled with named results and synthetic
// ones; the document records every selection the grid publishes, and the frame every pane message.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <afxdocview.h>
#include <BCGCBProInc.h>
#include <vector>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "CustomListColumnMgr.h"
#include "FileListCtrl.h"
#include "FileListDoc.h"
#include "HostDocument.h"
#include "ResultFixture.h"
#include "Settler.h"
#include "TestSupport.h"

namespace FileListInput {

using ResultFixture::ItemPtr;

// Sets the given keys as held down for GetKeyState while it lives.
class CHeldKeys {
public:
    // Starts from a copy of the thread's present key table, so keys not listed keep their state.
    // 0x80 is the high bit, which GetKeyState reports as down.
    explicit CHeldKeys(const std::vector<int>& keys)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        for (int key : keys)
            state[key] = 0x80;
        ::SetKeyboardState(state);
    }
    ~CHeldKeys() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

class CRecordingDocument : public HOST::CHostDocument {
public:
    explicit CRecordingDocument(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config)
        : HOST::CHostDocument(config)
    {
    }
    void SetSelectedItems(const std::vector<INTERNAL_IFC::IContainerItem*>& items) override
    {
        // The pointers are kept raw, so names can be read from a record only while its items
        // exist.
        published.push_back(items);
        HOST::CHostDocument::SetSelectedItems(items);
    }
    // The made-up items have no files: each gets a token naming its path, so that opening them can be recorded.
    HRESULT ExtractTokens(const std::vector<ItemPtr>& items, INTERNAL_IFC::IItemTokenList* tokens,
                          INTERNAL_IFC::CTokenExtractFailures*, INTERNAL_IFC::ITokenExtractParms*,
                          INTERNAL_IFC::IWorkProgress*) override
    {
        // An item without the attributes interface still gets a token, with an empty path.
        for (const ItemPtr& item : items) {
            auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
            tokens->AddToken(
                boost::make_shared<ResultFixture::CToken>(item, attributes ? attributes->GetFullPath() : CString()));
        }
        return S_OK;
    }
    std::vector<std::vector<INTERNAL_IFC::IContainerItem*>> published;
};

// The frame above the grid: it hears the pane messages.
class CPaneFrame : public CFrameWnd {
public:
    CPaneFrame()
    {
        Create(nullptr, L"File list input", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(40, 40, 700, 460));
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
    // Pane messages (sent) and scale changes (posted), in order.
    std::vector<UINT> paneMessages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP_FOCUS_NEXT_PANE || message == WM_APP_FOCUS_PREV_PANE ||
            message == WM_APP_LIST_SCALE_CHANGED) {
            paneMessages.push_back(message);
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // CFrameWnd's version deletes the object, but this frame is a member of the fixture and not on
    // the heap.
    void PostNcDestroy() override {}
};

// Names of the first rows; more rows follow from the synthetic results.
inline std::vector<const wchar_t*> FirstNames()
{
    // Tests address these by position: "alpha.txt" is row 0, "zeta" row 7, and synthetic items
    // start at row 8. Inserting or reordering a name shifts the rows they expect.
    return {L"alpha.txt", L"beta.doc", L"amber.txt", L"bravo.txt", L"about.md", L".profile", L"report.txt", L"zeta"};
}

class CGridFixture : public ::testing::Test {
protected:
    void SetUp() override { Build(200); }
    void TearDown() override
    {
        // A failed assertion can end Build before the grid exists. The grid goes before the frame,
        // which would otherwise destroy it as a child window.
        if (grid && grid->GetSafeHwnd())
            grid->DestroyWindow();
        frame.DestroyWindow();
    }

    void Build(int syntheticCount)
    {
        ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
        host = boost::make_shared<CRecordingDocument>(config);
        folder = boost::make_shared<ResultFixture::CContainer>(L"C:\\Work\\", L"C:\\Work\\");
        // A source with traversal data, so that the named results can be renamed.
        auto resultSource = boost::make_shared<ResultFixture::CResultSource>();
        std::vector<ItemPtr> items;
        for (const wchar_t* name : FirstNames()) {
            auto item = boost::make_shared<ResultFixture::CItem>(folder, name, 1000);
            item->source = resultSource;
            items.push_back(item);
        }
        for (const ItemPtr& item : ResultFixture::SyntheticItems(syntheticCount))
            items.push_back(item);
        host->AddItems(items);
        doc.reset(new CFileListDoc);
        // The document gets raw pointers and the column callback below holds another, so the host
        // must outlive both. It is declared before them, and members are destroyed in reverse
        // order.
        doc->SetHost(host.get(), host.get(), host.get());
        HOST::CHostDocument* source = host.get();
        columns = boost::make_shared<CCustomListColumnMgr>(
            [source](CCustomListColumnMgr::ColumnVector* all) { source->GetAllColumns(all); });
        std::vector<boost::shared_ptr<INTERNAL_IFC::ICustomListColumn>> all;
        host->GetAllColumns(&all);
        for (const auto& column : all)
            column->SetActive(true);
        columns->Refresh(nullptr, nullptr);
        grid = new CFileListCtrl;
        CRect client;
        frame.GetClientRect(&client);
        ASSERT_TRUE(grid->Create(doc, columns, client, &frame, 34001));
        frame.SetForegroundWindow();
        grid->SetFocus();
        TestSupport::PumpFor(50);
        // Drops whatever set-up published while messages were pumped, so index 0 is the first
        // selection a test causes.
        host->published.clear();
    }

    static CString Name(INTERNAL_IFC::IContainerItem* item)
    {
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item);
        return attributes ? attributes->GetName() : CString();
    }
    CString NameAt(int row) { return Name(host->GetResultList()->GetItem(row).get()); }
    // An index out of range throws instead of reading past the records, for example size() - 1
    // when nothing was published.
    std::vector<CString> PublishedNames(size_t index)
    {
        std::vector<CString> names;
        for (INTERNAL_IFC::IContainerItem* item : host->published.at(index))
            names.push_back(Name(item));
        return names;
    }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        // Each call gives the next selected row after its argument, and -1 ends the walk: with
        // rows 2, 3, 4 and 9 selected, -1 leads to 2, then 3, 4, 9 and -1.
        for (int row = grid->GetNextItem(-1); row >= 0; row = grid->GetNextItem(row))
            rows.push_back(row);
        return rows;
    }

    // Scrolls the row into view first, because a row out of view has no rectangle. That scrolling
    // can make points computed earlier for other rows stale.
    CRect RowRect(int row)
    {
        grid->EnsureVisible(row);
        grid->ReposItems();
        RECT rect = {};
        EXPECT_TRUE(grid->GetItemRect(row, &rect)) << row;
        return rect;
    }
    // A dx of zero or more counts from the cell's left edge, a negative one from its right edge:
    // in a cell from 0 to 200, 30 gives x = 30 and -3 gives 197. The y is the middle of the row.
    CPoint CellPoint(int row, int column, int dx)
    {
        CRect cell;
        grid->GetColumnRect(column, cell);
        const CRect rect = RowRect(row);
        return CPoint(dx >= 0 ? cell.left + dx : cell.right + dx, (rect.top + rect.bottom) / 2);
    }
    static LPARAM Pt(CPoint point) { return MAKELPARAM(point.x, point.y); }
    // Shift and Ctrl travel in the message's flags here, not in the key table as in Key.
    void Press(CPoint point, UINT flags = 0) { grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, Pt(point)); }
    void Release(CPoint point, UINT flags = 0) { grid->SendMessage(WM_LBUTTONUP, flags, Pt(point)); }
    void Click(int row, UINT flags = 0)
    {
        // Computed once, so press and release share the same point even if the press changes the
        // view.
        const CPoint point = CellPoint(row, 0, 30);
        Press(point, flags);
        Release(point, flags);
    }
    // The message's lParam carries a repeat count of 1 and the scan code from bit 16; the release
    // also sets bits 30 and 31, for a key that was down and is going up. Tab, with scan code 0x0F,
    // gives 0x000F0001 and then 0xC00F0001. The held keys stay set through the pumping, so
    // handlers of posted messages see them too.
    void Key(UINT vk, const std::vector<int>& held = {})
    {
        CHeldKeys keys(held);
        grid->SendMessage(WM_KEYDOWN, vk, 1 | (::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16));
        grid->SendMessage(WM_KEYUP, vk, 0xC0000001 | (::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16));
        TestSupport::PumpFor(10);
    }

    CPaneFrame frame;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    boost::shared_ptr<CRecordingDocument> host;
    boost::shared_ptr<ResultFixture::CContainer> folder;
    boost::shared_ptr<CFileListDoc> doc;
    boost::shared_ptr<CCustomListColumnMgr> columns;
    CFileListCtrl* grid = nullptr;
};

} // namespace FileListInput
