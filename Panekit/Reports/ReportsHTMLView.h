#pragma once
// A report in HTML in the browser of the library's HTML view, and the print preview of every report (a text
// report's HTML form is loaded into a hidden one). A report that cannot be loaded shows why, never a blank page.
#include "BaseHtmlView.h"

class CReportsHTMLView : public CBaseHtmlView {
    DECLARE_DYNCREATE(CReportsHTMLView)

public:
    CReportsHTMLView();
    ~CReportsHTMLView() override;

    HRESULT LoadStream(IStream* stream);
    HRESULT PrintPreview();
    IStream* GetHeldStream() const { return m_stream; }

protected:
    // The document's load itself (the browser's); tests make it fail.
    virtual HRESULT LoadStreamIntoBrowser(IStream* stream) { return LoadFromStream(stream); }
    DECLARE_MESSAGE_MAP()

private:
    IStream* m_stream;
};
