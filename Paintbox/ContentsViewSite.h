#pragma once
// What the line and file graphics need of the contents view that shows them: its window (repaints and
// posted messages), the one selection of the view, and the accessibility focus announcement.
#include <afxwin.h>
#include <boost/shared_ptr.hpp>

namespace INTERNAL_IFC {
class IContainerItem;
class ITextLine;
} // namespace INTERNAL_IFC

class IContentsViewSite {
public:
    virtual ~IContentsViewSite() {}
    // The view window; may be null before the view has one.
    virtual CWnd* GetViewWindow() = 0;
    // Clears the selection of every line graphic of every file graphic the view holds.
    virtual void ClearAllSelections() = 0;
    // The view's selected item and line become these.
    virtual void SetSelection(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                              const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line) = 0;
    // Tells accessibility clients that the focus moved to the selected line.
    virtual void NotifyFocusChanged() = 0;
};
