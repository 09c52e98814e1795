#pragma once
// The contents view's composer: turns result items, hit lines, messages and notes into glyph trees through
// a layout manager. Stateless between calls; UI thread only.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "PaintboxLayout.h"

namespace INTERNAL_IFC {

class ITextLine;
class IContainerItem;

class IContentsViewComposer {
public:
    virtual ~IContentsViewComposer() {}
    // One hit line with its surrounding lines, brackets and expand button.
    virtual void ComposeTextLines(boost::shared_ptr<IComposition>& composition,
                                  const boost::shared_ptr<ILayoutMgr>& layout, ITextLine* line) = 0;
    // The header line of a result item; withLines: the item's lines follow it.
    virtual void ComposeItem(boost::shared_ptr<IComposition>& composition, const boost::shared_ptr<ILayoutMgr>& layout,
                             const boost::shared_ptr<IContainerItem>& item, bool withLines) = 0;
    // A title and detail lines "label: value" with the values in one column.
    virtual void ComposeMessage(boost::shared_ptr<IComposition>& composition,
                                const boost::shared_ptr<ILayoutMgr>& layout, CString title, CString details) = 0;
    virtual void ComposeWrappedText(boost::shared_ptr<IComposition>& composition,
                                    const boost::shared_ptr<ILayoutMgr>& layout, CString text) = 0;
};

} // namespace INTERNAL_IFC
