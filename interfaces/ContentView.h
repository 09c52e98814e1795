#pragma once
// The host's document as the contents view and the summary pane read it: the results to show, the display
// options, the message shown instead of results, and the view's changes told back to the host.
// Called on the UI thread.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "ResultList.h"
#include "SearchTerms.h"

// The display options of the contents view; the library's class, filled in by the host.
class CContentsViewOptions;

class IContentViewDocument {
public:
    virtual ~IContentViewDocument() {}
    // Grows with every change of what the view shows.
    virtual int GetChangeCount() = 0;
    // True when the view is read line by line (its accessible children are lines, not items).
    virtual bool IsLineView() = 0;
    virtual bool GetWordWrap() = 0;
    virtual void SetWordWrap(bool wrap) = 0;
    // Overwrites the font, colours and flags the view starts from.
    virtual void GetViewOptions(CContentsViewOptions* options) = 0;
    // step +1 or -1: the font grows or shrinks.
    virtual void Zoom(int step) = 0;
    // The items to show, in showing order; never null while IsResultListReady is true.
    virtual INTERNAL_RESULT_LIST::IResultList* GetResultList() = 0;
    virtual bool IsSearchRunning() = 0;
    virtual bool IsResultListReady() = 0;
    // Whether lines show their surrounding lines unless an item says otherwise.
    virtual bool IsExpanded() = 0;
    // Whether the view is the pane the user works in now.
    virtual bool IsActive() = 0;
    // True when a message is shown instead of the items.
    virtual bool HasMessage() = 0;
    virtual CString GetMessageTitle() = 0;
    // Lines of "label: value", separated by CR LF.
    virtual CString GetMessageDetails() = 0;
    virtual boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() = 0;
    // May be empty.
    virtual boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() = 0;
    // Something the user did in the view (a code of the view's own).
    virtual void Notify(int code) = 0;
};

namespace INTERNAL_IFC {
using ::IContentViewDocument;
} // namespace INTERNAL_IFC
