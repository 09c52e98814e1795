// The host's factories of the result file list: the list window with its grid, and the list frame.
#include "FileListFactories.h"

#include <memory>
#include <set>
#include <boost/make_shared.hpp>

#include "CustomDocTemplate.h"
#include "CustomListColumnMgr.h"
#include "CustomListWnd.h"
#include "FileListCtrl.h"
#include "FileListDoc.h"
#include "FileListDocument.h"
#include "FileListFrame.h"
#include "FileListView.h"

namespace {

const UINT kGridId = 34001;
const UINT kFrameTemplateId = 0x7FFF;

std::set<HWND> ChildWindows(CWnd* parent)
{
    std::set<HWND> children;
    if (!parent || !parent->GetSafeHwnd())
        return children;
    for (HWND child = ::GetWindow(parent->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.insert(child);
    return children;
}

// The window a failed list window creation left behind under parent (its object is still alive, as the window
// is); null when the creation made no window, in which case the object has deleted itself already.
CWnd* LeftoverListWindow(CWnd* parent, const std::set<HWND>& before, const CCustomListWnd* made)
{
    for (HWND child : ChildWindows(parent)) {
        if (before.count(child))
            continue;
        CWnd* window = CWnd::FromHandlePermanent(child);
        if (window && window == static_cast<const CWnd*>(made))
            return window;
    }
    return nullptr;
}

// Destroys the list window (and with it the grid; both delete themselves) unless released.
class CListWndGuard {
public:
    explicit CListWndGuard(HWND window) : m_window(window) {}
    ~CListWndGuard()
    {
        if (!m_window || !::IsWindow(m_window))
            return;
        if (CWnd* window = CWnd::FromHandlePermanent(m_window))
            window->DestroyWindow();
        else
            ::DestroyWindow(m_window);
    }
    void Release() { m_window = NULL; }

private:
    HWND m_window;
};

} // namespace

namespace PANEKIT {

CWnd* CreateFileListCtrl(CWnd* parent, IFileListDocument* document, IFileListContainer* container,
                         INTERNAL_IFC::IFileListRowSource* rowSource)
{
    std::unique_ptr<CCustomListWnd> listWnd(new CCustomListWnd);
    boost::shared_ptr<CCustomListColumnMgr> columnMgr = boost::make_shared<CCustomListColumnMgr>();
    columnMgr->SetProvider([document](INTERNAL_IFC::ICustomListColumnMgr::ColumnVector* columns) {
        if (!document || !columns)
            return;
        document->GetAllColumns(columns);
        // The list shows the columns the user keeps visible (the column options change only the visibility).
        for (const auto& column : *columns)
            if (column)
                column->SetActive(column->IsVisible());
    });
    columnMgr->Refresh(nullptr, nullptr);

    boost::shared_ptr<CFileListDoc> listDoc = boost::make_shared<CFileListDoc>();
    listDoc->SetHost(document, container, rowSource);

    // From here on the window owns its object: it deletes itself when its window goes, or at once when its
    // window cannot be made.
    const std::set<HWND> before = ChildWindows(parent);
    CCustomListWnd* window = listWnd.release();
    if (!window->Create(parent, columnMgr, container)) {
        // Made, but its filter button could not be: destroying the window deletes the object.
        if (CWnd* leftover = LeftoverListWindow(parent, before, window))
            leftover->DestroyWindow();
        return nullptr;
    }
    CListWndGuard guard(window->GetSafeHwnd());

    // The grid deletes itself as well when its window cannot be made.
    CFileListCtrl* grid = new CFileListCtrl;
    if (!grid->Create(listDoc, columnMgr, CRect(0, 0, 0, 0), window, kGridId))
        return nullptr;
    if (!window->AttachListCtrl(grid))
        return nullptr;
    guard.Release();
    return window;
}

CFrameWnd* CreateFileListFrame(CWnd* parent, IFileListDocument*)
{
    std::unique_ptr<CCustomDocTemplate> docTemplate(new CCustomDocTemplate(
        kFrameTemplateId, RUNTIME_CLASS(CFileListDoc), RUNTIME_CLASS(CFileListFrame), RUNTIME_CLASS(CFileListView)));
    docTemplate->SetParent(parent);
    CDocument* opened = docTemplate->OpenDocumentFile(nullptr, TRUE);
    if (!opened)
        return nullptr;
    CFrameWnd* frame = docTemplate->GetFrame();
    if (!frame || !frame->GetSafeHwnd())
        return nullptr;
    frame->ShowWindow(SW_SHOWNORMAL);
    // The frame keeps its document after the template goes.
    CDocument* active = frame->GetActiveDocument();
    docTemplate->RemoveDocument(active ? active : opened);
    return frame;
}

} // namespace PANEKIT
