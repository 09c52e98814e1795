#pragma once
// What the host reads of the contents view: the one selected line and the item that holds it.
#include <boost/shared_ptr.hpp>

namespace INTERNAL_IFC {
class IContainerItem;
class ITextLine;
} // namespace INTERNAL_IFC

class IContentsView {
public:
    virtual ~IContentsView() {}
    // Empty when no line is selected.
    virtual void GetSelectedLine(boost::shared_ptr<INTERNAL_IFC::ITextLine>* line) = 0;
    virtual void GetSelectedItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item) = 0;
};

class CWnd;
class CView;
class IContentViewDocument;

namespace PANEKIT {
// The contents view over the parent's client area, showing the document's results (the document may be null and
// must outlive the view); with initialUpdate it gets WM_INITIALUPDATE. Null when its window cannot be made.
CView* CreateContentViewer(CWnd* parent, IContentViewDocument* document, bool initialUpdate);
} // namespace PANEKIT
