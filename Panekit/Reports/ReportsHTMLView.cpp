/*
 * Shows a report stream in the browser and holds a reference to it until another stream replaces
 * it or the view is destroyed.
 */
#include "ReportsHTMLView.h"
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "XmlEscape.h"

IMPLEMENT_DYNCREATE(CReportsHTMLView, CBaseHtmlView)

BEGIN_MESSAGE_MAP(CReportsHTMLView, CBaseHtmlView)
END_MESSAGE_MAP()

CReportsHTMLView::CReportsHTMLView() : m_stream(nullptr)
{
}

CReportsHTMLView::~CReportsHTMLView()
{
    if (m_stream)
        m_stream->Release();
    m_stream = nullptr;
}

HRESULT CReportsHTMLView::LoadStream(IStream* stream)
{
    // The new stream is referenced before the old one is released, and loading the held stream
    // again leaves its count as it was.
    if (stream != m_stream) {
        if (stream)
            stream->AddRef();
        if (m_stream)
            m_stream->Release();
        m_stream = stream;
    }
    HRESULT hr = S_OK;
    std::wstring errorText;
    try {
        hr = LoadStreamIntoBrowser(m_stream);
        ThrowIfFailed(hr, L"Loading report stream", __LINE__);
        if (hr == S_FALSE)
            LoadFromString(L"Report failed to load");
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToString>(&errorText), L"", hr)
    if (FAILED(hr)) {
        // The reason as the page's text, never as markup.
        CString page(errorText.c_str());
        EscapeXmlText(page);
        // From here the result is that of the error page, so a report that failed to load can
        // still end in success.
        hr = LoadFromString(page);
    }
    return hr;
}

HRESULT CReportsHTMLView::PrintPreview()
{
    // The command needs a loaded document; S_OK is returned whether or not it was sent.
    if (WaitForDocument())
        ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_PROMPTUSER, nullptr, nullptr);
    return S_OK;
}
