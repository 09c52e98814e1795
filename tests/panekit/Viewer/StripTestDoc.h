/*
 * Plays the viewer document for tests of the hit location strip, without a file or an editor
 * behind it. A test fills the public fields, the strip reads them back through the interface as
 * colours, heights, rectangles and hit lines, and the scrolls it asks for are collected in order
 * for the test to compare. Setters of the interface write to the same fields, so a change made by
 * the strip is visible to the test at once. The remaining methods do nothing or report that they
 * are not implemented.
 */
#pragma once
// A line-based viewer document of a chosen height for the hit location strip: lines of a fixed height, hit
// lines, a visible rectangle, and a record of the scrolls the strip asked for.
#include <afxwin.h>
#include <afxdocview.h>
#include <vector>
#include <boost/make_shared.hpp>
#include "FileViewerDocIfc.h"

namespace VIEWERTEST {

class CStripTestDoc : public CDocument, public INTERNAL_IFC::IFileViewerDoc {
public:
    COLORREF back = RGB(255, 255, 255), text = RGB(0, 0, 0);
    COLORREF primary = RGB(230, 40, 40), secondary = RGB(40, 160, 40);
    int lines = 0;
    int lineHeight = 10;
    // When not negative, the height instead of lines times line height.
    int64_t height = -1;
    RECT visible = {0, 0, 100, 400};
    std::vector<int> primaryLines, secondaryLines;
    bool primaryShown = true, secondaryShown = true;
    // Scroll requests in order; -1 stands for "to the end".
    std::vector<int64_t> scrolls;

    void SetLines(int count, int height)
    {
        // The parameter hides the member named height: the value given here is the height of one
        // line, and the fixed document height stays as it was.
        lines = count;
        lineHeight = height;
    }

    COLORREF GetBackColor() override { return back; }
    COLORREF GetTextColor() override { return text; }
    COLORREF GetOriginalLineColor() override { return primary; }
    COLORREF GetSecondaryLineColor() override { return secondary; }
    int GetLineCount() override { return lines; }
    int GetFirstVisibleLine() override { return 0; }
    int GetDisplayLineCount() override { return lines; }
    // A height of 0 is a real height; only a negative one falls back to the lines. The count is
    // widened before the multiplication, so 300,000,000 lines of 10 give 3,000,000,000, which an
    // int could not hold.
    int64_t GetDocumentHeight() override { return height >= 0 ? height : int64_t(lines) * lineHeight; }
    void ScrollToEnd() override { scrolls.push_back(-1); }
    void GetLineRect(int line, RECT* rect) override { *rect = RECT{0, line * lineHeight, 0, (line + 1) * lineHeight}; }
    void GetVisibleRect(RECT* rect) override { *rect = visible; }
    // The request is just recorded. The visible rectangle does not move with it, so a test that
    // needs the scrolled position has to set visible itself.
    void ScrollToY(int64_t y) override { scrolls.push_back(y); }
    // The strip gets a copy, so lines that a test changes afterwards are seen when it asks again.
    void GetPrimaryHitLines(boost::shared_ptr<std::vector<int>>* out) override
    {
        *out = boost::make_shared<std::vector<int>>(primaryLines);
    }
    void GetSecondaryHitLines(boost::shared_ptr<std::vector<int>>* out) override
    {
        *out = boost::make_shared<std::vector<int>>(secondaryLines);
    }
    bool ArePrimaryHitsShown() override { return primaryShown; }
    bool AreSecondaryHitsShown() override { return secondaryShown; }
    int Zoom(int) override { return 0; }
    HRESULT LoadFileForSearch(boost::shared_ptr<IFileViewerItem>*) override { return E_NOTIMPL; }
    // The getters with an output pointer leave it untouched, so a caller keeps whatever it put
    // there.
    void GetCurrentItem(boost::shared_ptr<IFileViewerItem>*) override {}
    void GetCurrentResultItem(ItemPtr*) override {}
    void GetPreviousResultItem(ItemPtr*) override {}
    void GetNextResultItem(ItemPtr*) override {}
    HRESULT OpenResultItem(const ItemPtr&) override { return E_NOTIMPL; }
    IFileListDocument* GetFileListDocument() override { return nullptr; }
    IFileListContainer* GetFileListContainer() override { return nullptr; }
    INTERNAL_IFC::IFileViewerSearchMgr* GetSearchMgr() override { return nullptr; }
    void ApplySearchResult(int) override {}
    void SetSecondaryLineColor(COLORREF color) override { secondary = color; }
    void SetOriginalLineColor(COLORREF color) override { primary = color; }
    void ShowPrimaryHits(bool show) override { primaryShown = show; }
    void ShowSecondaryHits(bool show) override { secondaryShown = show; }
    void GoToHit(bool) override {}
    int GetPrimaryHitCount() override { return int(primaryLines.size()); }
    int GetSecondaryHitCount() override { return int(secondaryLines.size()); }
    void ReloadItem(bool) override {}
    BOOL ExecuteCommand(UINT) override { return FALSE; }
    bool CanChangeFile() override { return false; }
    void GetSearchTermMgr(boost::shared_ptr<ISearchTermMgr>*) override {}
    void GetSearchHistory(boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>*) override {}
    void NotifyApp(int) override {}
    void GetConfigDataMgr(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>*) override {}
};

} // namespace VIEWERTEST
