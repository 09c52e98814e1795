#pragma once
// The host as the file viewer sees it: the item to show, the settings, the search terms, and the places
// it is told of hits and of the user's wishes. Used on the UI thread.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "ContainerItem.h"
#include "LoadComboReg.h"
#include "SearchTerms.h"

// The item the viewer shows: a result item with its whole text.
class IFileViewerItem
{
public:
    virtual ~IFileViewerItem() {}
    virtual boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetResultItem() = 0;
    virtual CString GetPath() = 0;
    // The whole text, decoded.
    virtual CString GetText() = 0;
    virtual int GetLineCount() = 0;
    // A notice instead of a file (a message for the user): shown wrapped, without hits or searches.
    virtual bool IsNotice() = 0;
};

// Offered by items that prepared their text for the viewer away from the UI thread: UTF-8, with the lines too
// long to lay out cut for display (the whole text stays in GetText, which is what is searched).
class IFileViewerItemDisplay {
public:
    virtual ~IFileViewerItemDisplay() {}
    virtual CStringA GetDisplayText() = 0;
};

class IFileViewerApp
{
public:
    virtual ~IFileViewerApp() {}
    virtual boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() = 0;
    // The host's main window.
    virtual HWND GetMainWindow() = 0;
    // secondaryHits -1: no viewer search result.
    virtual void UpdateHitStatus(int secondaryHits, int primaryHits, int shownHits, bool searchChanged) = 0;
    // line is one-based.
    virtual void OpenAtLine(int kind, const CString& path, int line) = 0;
    // Events of the viewer's panes (30: the keyword colours are to be edited).
    virtual void Notify(int code) = 0;
    virtual boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() = 0;
    // Empty when the host has no item for the viewer.
    virtual boost::shared_ptr<IFileViewerItem> GetCurrentItem() = 0;
    virtual boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() = 0;
    virtual bool GetWordWrap() = 0;
    virtual void SetWordWrap(bool wrap) = 0;
};

// Offered by hosts whose viewer can move to another result by itself.
class IFileViewerApp2
{
public:
    virtual ~IFileViewerApp2() {}
    // Makes the item current; the host then tells the viewer to reload.
    virtual HRESULT ChangeOpenFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) = 0;
    virtual void OpenItemAtLine(const boost::shared_ptr<IFileViewerItem>& item, int line) = 0;
};
