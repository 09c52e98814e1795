#pragma once
// What the reports document asks of the views it serves: the container view that shows a finished report
// (as text or as HTML), a run's progress and the document's messages, and the selection form that says which
// report, style and format the user chose. The document finds them among its views by dynamic cast.
#include <afxwin.h>
#include <objidl.h>
#include <boost/shared_ptr.hpp>

class CActionProgress;
class IReport;

class IReportsContainer {
public:
    virtual ~IReportsContainer() {}
    // The window that carries the document's restart timers (1: restart the report in use, 2: the pending one).
    virtual HWND GetTimerWindow() = 0;
    // A text in place of a report (a stopped, failed or refused run).
    virtual HRESULT ShowMessage(const CString& text) = 0;
    // A run that outlives its first moments: the progress view watches it and calls FinishReport with its id
    // once the progress has finished.
    virtual HRESULT ShowProgress(const boost::shared_ptr<CActionProgress>& progress) = 0;
    virtual HRESULT ShowStopping(const CString& text) = 0;
    // The finished report, rewound; the view takes its own reference.
    virtual HRESULT LoadTextReport(IStream* report) = 0;
    virtual HRESULT LoadHtmlReport(IStream* report) = 0;
    virtual HRESULT ShowPrintPreview() = 0;
    // Copy and select all in the view that is shown.
    virtual HRESULT CopySelection() = 0;
    virtual HRESULT SelectAll() = 0;
    // The text view, when it is the one shown, reads the document's font and zoom again.
    virtual void ApplyTextStyles() = 0;
};

class IReportsSelection {
public:
    virtual ~IReportsSelection() {}
    // The chosen report (null when none), its chosen style, format and item choice written into it.
    virtual IReport* GetSelectedReport() = 0;
};
