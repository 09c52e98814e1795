/*
 * Drives a real grid control through window messages and lets tests check what it did. The fixture
 * builds a three-column grid inside a host window, and a test then fills it through either the
 * virtual or the plain row helper. Input helpers send mouse and key messages straight to the grid
 * while the thread's key state is altered to match. Results come back through the counters and
 * lists in the derived grid, the callback counter and the selection query.
 */
#pragma once
// A grid under test in a visible host window, with a derived grid that records the virtuals it hears.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "BcgTestHost.h"

// Sets the given keys as held down for GetKeyState while it lives.
class CHeldKeys {
public:
    // Saves the whole 256-key state first, so nested holders must end in reverse order to restore
    // it properly.
    CHeldKeys(const std::vector<int>& keys) {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        // The high bit is what GetKeyState reports as down.
        for (int k : keys) state[k] = 0x80;
        ::SetKeyboardState(state);
    }
    ~CHeldKeys() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

class CTestGrid : public CBCGPGridCtrl {
public:
    int m_nOrderChanged = 0;
    int m_nScaleChanged = 0;
    std::vector<int> m_widthChanged;
    std::vector<std::pair<int, CString>> m_filterChanges;
    std::vector<DWORD> m_validatedReasons;
    // While TRUE, validation refuses the edit; the end reason is still recorded.
    BOOL m_bRefuseEdit = FALSE;
    BOOL m_bTabEnds = FALSE;
    int m_nAfterVScroll = 0;

    using CBCGPGridCtrl::m_mapVirtualRows;
    HWND ValueTipWnd() const { return m_wndValueTip.GetSafeHwnd(); }

    void OnColumnsOrderChanged() override { ++m_nOrderChanged; }
    void OnScaleChanged() override { ++m_nScaleChanged; }
    void OnColumnWidthChanged(int nColumn) override { m_widthChanged.push_back(nColumn); }
    void OnFilterTextChanged(int nColumn, const CString& text) override {
        m_filterChanges.push_back({nColumn, text});
        CBCGPGridCtrl::OnFilterTextChanged(nColumn, text);
    }
    BOOL ValidateItemData(CBCGPGridRow*) override {
        m_validatedReasons.push_back(GetEndEditReason());
        return !m_bRefuseEdit;
    }
    BOOL CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override {
        if (nChar == VK_TAB && m_bTabEnds) return TRUE;
        // Only Tab with m_bTabEnds set bypasses the base class's decision.
        return CBCGPGridCtrl::CanEndInplaceEditOnChar(nChar, nRepCnt, nFlags);
    }
    void OnAfterVScroll(int nOld) override {
        ++m_nAfterVScroll;
        CBCGPGridCtrl::OnAfterVScroll(nOld);
    }
};

// Virtual cells: "R<row> C<col>" texts, image row % 3 in column 0, data row * 10 + col.
struct VirtualSource {
    // Counts each callback, repeats for the same cell included, so compare differences rather than
    // totals.
    long long calls = 0;
    static BOOL CALLBACK Callback(BCGPGRID_DISPINFO* pdi, LPARAM lp) {
        VirtualSource* self = reinterpret_cast<VirtualSource*>(lp);
        ++self->calls;
        wchar_t text[64];
        swprintf(text, 64, L"R%d C%d", pdi->item.nRow, pdi->item.nCol);
        pdi->item.varValue.vt = VT_BSTR;
        // Allocates a new string on each call and does not free it here; the variant carries it
        // back to the grid.
        pdi->item.varValue.bstrVal = ::SysAllocString(text);
        if (pdi->item.nCol == 0) pdi->item.iImage = pdi->item.nRow % 3;
        // Row 4, column 2 gives 42. Values are unique only while there are fewer than ten columns.
        pdi->item.dwData = (DWORD_PTR)(pdi->item.nRow * 10 + pdi->item.nCol);
        return TRUE;
    }
};

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_host = std::make_unique<CBcgTestHost>();
        m_grid = new CTestGrid;
        ASSERT_TRUE(m_grid->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 560, 380), m_host.get(), 100));
        m_grid->InsertColumn(0, _T("Name"), 160);
        m_grid->InsertColumn(1, _T("Folder"), 200);
        m_grid->InsertColumn(2, _T("Size"), 80);
        m_grid->SetColumnAlign(2, HDF_RIGHT);
    }
    void TearDown() override {
        if (m_grid) {
            // The grid goes before its host, while the child window and its C++ object are both
            // still valid.
            m_grid->DestroyWindow();
            delete m_grid;
        }
        m_host.reset();
        // The visual manager is process-wide, so a test's choice would otherwise carry into the
        // next one.
        CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager));
    }
    void UseVirtualRows(int n) {
        // The grid keeps a pointer to m_source, which outlives it because TearDown deletes the
        // grid first.
        m_grid->EnableVirtualMode(&VirtualSource::Callback, (LPARAM)&m_source);
        m_grid->SetVirtualRows(n);
        m_grid->UpdateWindow();
    }
    void UsePlainRows(int n) {
        for (int r = 0; r < n; ++r) {
            CBCGPGridRow* pRow = m_grid->CreateRow(m_grid->GetColumnCount());
            CString name;
            // Row 3 becomes file003.txt with size 3072.
            name.Format(_T("file%03d.txt"), r);
            pRow->GetItem(0)->SetValue(_variant_t((LPCWSTR)name), FALSE);
            pRow->GetItem(1)->SetValue(_variant_t(L"C:\\Projects\\Vantrel"), FALSE);
            pRow->GetItem(2)->SetValue(_variant_t((long)(r * 1024)), FALSE);
            m_grid->AddRow(pRow, FALSE);
        }
        // Rows were added without a recalculation each, so the layout is brought up to date once
        // here.
        m_grid->AdjustLayout();
        m_grid->UpdateWindow();
    }
    // The centre of a row's cell in the given column, client coordinates.
    CPoint CellPoint(int row, int col) {
        // Scrolls first because the cell rectangle depends on the scroll position; a later call
        // may make earlier points stale.
        m_grid->EnsureVisible(row);
        CBCGPGridRow* pRow = m_grid->GetRow(row);
        EXPECT_TRUE(pRow != NULL);
        return pRow ? pRow->GetItem(col)->GetRect().CenterPoint() : CPoint();
    }
    void Click(CPoint pt, UINT flags = 0) {
        std::unique_ptr<CHeldKeys> keys;
        if (flags & MK_SHIFT) keys.reset(new CHeldKeys({VK_SHIFT}));
        if (flags & MK_CONTROL) keys.reset(new CHeldKeys({VK_CONTROL}));
        m_grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, MAKELPARAM(pt.x, pt.y));
        m_grid->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(pt.x, pt.y));
    }
    void Key(UINT vk, const std::vector<int>& held = {}) {
        CHeldKeys keys(held);
        // Sent directly, without TranslateMessage, so no WM_CHAR follows from this key.
        m_grid->SendMessage(WM_KEYDOWN, vk, 1);
        m_grid->SendMessage(WM_KEYUP, vk, 0xC0000001);
    }
    // Selected rows as a sorted, normalised list of [top, bottom] pairs.
    std::vector<std::pair<int, int>> SelectedRows() {
        // Normalising changes the grid's own selection list, not just the returned copy.
        m_grid->NormalizeSelectionList();
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < m_grid->GetSelectionCount(); ++i) {
            CBCGPGridRange r;
            m_grid->GetSelection(i, r);
            out.push_back({r.m_nTopRow, r.m_nBottomRow});
        }
        return out;
    }

    std::unique_ptr<CBcgTestHost> m_host;
    CTestGrid* m_grid = NULL;
    VirtualSource m_source;
};
