/*
 * Fills an embedded browser in two stages: InitMaster navigates to the master page, and page files
 * go into its frames later, as they become ready and come into view. OnDocumentComplete handles
 * both kinds of completion; the first page completed posts WM_APP_PREVIEW_SHOW, and a completed
 * page has its frame sized. Scrolling, showing and WM_APP_PREVIEW_PAGE_READY also lead to
 * SetPageSource, which m_masterReady holds back until the master is there and m_pagesSet keeps
 * from repeating a page. InitMaster has to run first, because it sizes m_pagesSet. Failed COM
 * steps throw within a method, and its catch clauses pass the error to LogSink.
 */
#include "PreviewHTMLView.h"
#include <algorithm>
#include <atlbase.h>
#include <boost/make_shared.hpp>
#include "AppMessages.h"
#include "ErrorReport.h"
#include "PreviewHTMLController.h"
#include "PreviewHTMLDoc.h"
#include "VNCritSecLock.h"

namespace {
// Raised where a call succeeds but yields nothing usable, such as a null document or a page number
// outside the frame list. Its top bit is set, so it counts as a failure HRESULT.
const HRESULT E_NO_STRUCTURE = static_cast<HRESULT>(0x80040602);

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// The browser's master page as the interface asked for.
template <class T> CComPtr<T> MasterDocument(IWebBrowser2* browser, const wchar_t* queryStep)
{
    if (!browser)
        ThrowIfFailed(E_NO_STRUCTURE, L"Getting HTML document", __LINE__);
    CComPtr<IDispatch> dispatch;
    ThrowIfFailed(browser->get_Document(&dispatch), L"Getting HTML document", __LINE__);
    // get_Document can succeed and still give null while the browser holds no document, so the
    // HRESULT alone is not enough.
    if (!dispatch)
        ThrowIfFailed(E_NO_STRUCTURE, L"Getting HTML document", __LINE__);
    CComPtr<T> document;
    // The reference added here belongs to the returned pointer; the IDispatch one is released on
    // return. queryStep names the wanted interface in the error.
    ThrowIfFailed(dispatch->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&document)), queryStep, __LINE__);
    return document;
}
} // namespace

IMPLEMENT_DYNCREATE(CPreviewHTMLView, CBaseHtmlView)

BEGIN_MESSAGE_MAP(CPreviewHTMLView, CBaseHtmlView)
    ON_MESSAGE(WM_APP_PREVIEW_PAGE_READY, OnPageReady)
    ON_MESSAGE(WM_APP_POST_INIT, OnPostInit)
    ON_MESSAGE(WM_APP_PREVIEW_SHOW, OnPreviewShow)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPreviewHTMLView::CPreviewHTMLView()
{
}

CPreviewHTMLView::~CPreviewHTMLView()
{
}

CPreviewHTMLDoc* CPreviewHTMLView::GetDocument() const
{
    // Null both when no document is attached and when it is of another class, so callers test the
    // result before use.
    return dynamic_cast<CPreviewHTMLDoc*>(m_pDocument);
}

// Puts a backslash before each backslash and single quote: it's becomes it\'s, and C:\a becomes
// C:\\a. The input is read once, so the added backslashes are not escaped again.
CString CPreviewHTMLView::QuoteScriptString(const CString& value)
{
    CString quoted;
    for (int i = 0; i < value.GetLength(); ++i) {
        const wchar_t c = value[i];
        if (c == L'\\' || c == L'\'')
            quoted += L'\\';
        quoted += c;
    }
    return quoted;
}

HRESULT CPreviewHTMLView::InitMaster()
{
    HRESULT hr = S_OK;
    try {
        // Both flags are cleared before navigating, so that completions of the new master and its
        // first page are taken as new.
        m_masterReady = false;
        m_loaded = false;
        CPreviewHTMLDoc* document = GetDocument();
        if (!document)
            ThrowIfFailed(E_NO_STRUCTURE, L"Creating HTML master", __LINE__);
        // One flag per page, all unset. A negative count is raised to 0 before the cast, which
        // would otherwise turn it into a huge size; SetPageSource then ignores every page.
        m_pagesSet.assign(static_cast<size_t>(std::max(0, document->GetPageCount())), false);
        // Asked for before the master exists, so the page can be prepared while the browser
        // navigates. The answer is not needed yet: OnDocumentComplete asks again once there is a
        // frame to fill.
        document->RequestPage(0);
        CString uri;
        hr = document->CreateMasterHtml(&uri, this);
        ThrowIfFailed(hr, L"Creating HTML master", __LINE__);
        Navigate2(uri, 0, nullptr, nullptr, nullptr, 0);
        WaitForDocument();
        PostMessage(WM_APP_POST_INIT, 0, 0);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

void CPreviewHTMLView::OnDocumentComplete(LPCTSTR url)
{
    const CString address = url ? url : L"";
    CPreviewHTMLDoc* document = GetDocument();
    // Completions of addresses without .html, such as about:blank, are of no interest here.
    if (address.Find(L".html") < 0 || !document)
        return;
    // Tested before the page lookup, as the master's address also contains .html. From here on
    // SetPageSource may touch the frames.
    if (address.Find(L"master.html") >= 0) {
        m_masterReady = true;
        // A result of 0 is taken to mean that the page may be ready at once; otherwise
        // WM_APP_PREVIEW_PAGE_READY brings it in later.
        if (document->RequestPage(0) == 0)
            SetPageSource(0);
        return;
    }
    const int page = document->GetPageFromUri(address);
    if (page < 0)
        return;
    // Only the first page after InitMaster shows the view. The message is posted so that the
    // browser's completion call returns before the window is shown and resized.
    if (!m_loaded) {
        m_loaded = true;
        PostMessage(WM_APP_PREVIEW_SHOW, 0, 0);
    }
    // The frame can be measured only now that the page's own document has loaded in it.
    SizePageFrame(page);
}

LRESULT CPreviewHTMLView::OnPreviewShow(WPARAM, LPARAM)
{
    CWnd* parent = GetParent();
    CRect rect(0, 0, 0, 0);
    if (parent)
        parent->GetClientRect(&rect);
    ShowWindow(SW_SHOW);
    // A client rectangle starts at 0,0, so right and bottom are the width and height. Without a
    // parent both stay 0.
    SetWindowPos(nullptr, 0, 0, rect.right, rect.bottom, SWP_NOMOVE | SWP_NOZORDER);
    Invalidate(TRUE);
    // Follows the resize, because the hit test in GetVisiblePages works on the view's current
    // client height.
    RequestVisiblePages();
    if (parent)
        parent->PostMessage(WM_APP_PREVIEW_RESIZE, 0, 0);
    return 1;
}

LRESULT CPreviewHTMLView::OnPostInit(WPARAM, LPARAM)
{
    return 1;
}

void CPreviewHTMLView::OnDocumentScroll()
{
    RequestVisiblePages();
}

// Finds pages by probing points down the centre line and mapping the id of the element at each
// point to a page. The result runs from top to bottom, which RequestVisiblePages and OnPageReady
// rely on when they take the last entry as the lowest page. After a failure the list keeps what
// was found up to then.
HRESULT CPreviewHTMLView::GetVisiblePages(std::vector<int>* pages)
{
    HRESULT hr = S_OK;
    try {
        CComPtr<IHTMLDocument3> master3 =
            MasterDocument<IHTMLDocument3>(m_pBrowserApp, L"Querying for IHTMLDocument3 ifc");
        CComPtr<IHTMLElement2> html;
        ThrowIfFailed(GetElementByTagName(L"HTML", master3, &html), L"Getting HTML object", __LINE__);
        LONG left = 0, top = 0, width = 0, height = 0;
        html->get_clientLeft(&left);
        html->get_clientTop(&top);
        html->get_clientWidth(&width);
        hr = html->get_clientHeight(&height);
        ThrowIfFailed(hr, L"Extract client rect values", __LINE__);
        const LONG visible = height - top;
        const LONG x = (width - left) / 2;
        CComPtr<IHTMLDocument2> master2 =
            MasterDocument<IHTMLDocument2>(m_pBrowserApp, L"Querying for IHTMLDocument2 ifc");
        // About ten probes, at most 100 pixels apart: a height of 600 gives a step of 60 and 10
        // probes, 1500 gives 100 and 15 probes. The lower bound of 1 matters below a height of 10,
        // where the division gives 0 and the loop would not advance.
        const LONG step = std::max<LONG>(1, std::min<LONG>(100, visible / 10));
        CPreviewHTMLDoc* document = GetDocument();
        for (LONG y = 0; y < visible; y += step) {
            CComPtr<IHTMLElement> element;
            hr = master2->elementFromPoint(x, y, &element);
            ThrowIfFailed(hr, L"Testing for element", __LINE__);
            // A point with no element under it is not an error.
            if (!element)
                continue;
            CComBSTR id;
            hr = element->get_id(&id);
            ThrowIfFailed(hr, L"Getting test id", __LINE__);
            int page = -1;
            if (document) {
                // Taken anew for each probe and not held during the browser calls. The shared
                // pointer is declared after the lock, so it is released before the lock is.
                CVNCritSecLock lock(&document->GetLock());
                const boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc> source = document->GetExternalDocument();
                int found = -1;
                // An element without an id may give a null BSTR, from which a std::wstring must
                // not be built; an empty string stands in for it.
                if (source && source->GetPageFromId(id ? std::wstring(id) : std::wstring(), &found) == S_OK)
                    page = found;
            }
            // A tall page is hit by several probes but listed once.
            if (page >= 0 && pages && std::find(pages->begin(), pages->end(), page) == pages->end())
                pages->push_back(page);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

void CPreviewHTMLView::RequestVisiblePages()
{
    CPreviewHTMLDoc* document = GetDocument();
    if (!document)
        return;
    std::vector<int> pages;
    GetVisiblePages(&pages);
    if (pages.empty())
        return;
    // The page below the lowest visible one is fetched ahead: with pages 2 and 3 visible out of 5,
    // page 4 is added; with page 4 visible, 5 is out of range and is left out.
    const int next = pages.back() + 1;
    if (next < document->GetPageCount())
        pages.push_back(next);
    // Pages not answered with 0 are left to OnPageReady.
    for (int page : pages)
        if (document->RequestPage(page) == 0)
            SetPageSource(page);
}

LRESULT CPreviewHTMLView::OnPageReady(WPARAM wParam, LPARAM)
{
    // Going through INT_PTR keeps the sign of a negative page number, which SetPageSource would
    // then reject.
    const int page = static_cast<int>(static_cast<INT_PTR>(wParam));
    std::vector<int> pages;
    GetVisiblePages(&pages);
    // The same range as in RequestVisiblePages, the page below included. No check against the page
    // count is needed, since the list is only searched. Before the first page has loaded the
    // probes may find nothing, so page 0 is accepted then; without that the view might never be
    // shown.
    if (!pages.empty())
        pages.push_back(pages.back() + 1);
    else if (!m_loaded)
        pages.push_back(0);
    // A ready page outside the range is passed over; RequestVisiblePages asks for it again when it
    // scrolls into view.
    if (std::find(pages.begin(), pages.end(), page) != pages.end())
        SetPageSource(page);
    return 1;
}

// May be called repeatedly for the same page: it returns without effect until the master and the
// page are ready, and again once the source has been set.
void CPreviewHTMLView::SetPageSource(int page)
{
    try {
        // The range tests stand before the m_pagesSet lookup, which does no checking of its own.
        if (!m_masterReady || page < 0 || page >= static_cast<int>(m_pagesSet.size()) || m_pagesSet[page])
            return;
        CPreviewHTMLDoc* document = GetDocument();
        if (!document)
            return;
        bool ready = false;
        {
            // The lock covers only the state check and ends with this block, before the calls into
            // the browser.
            CVNCritSecLock lock(&document->GetLock());
            const boost::shared_ptr<INTERNAL_IFC::IExternalHTMLDoc> source = document->GetExternalDocument();
            ready = source && source->CheckPage(page) == INTERNAL_IFC::IExternalHTMLDoc::PAGE_READY;
        }
        if (!ready)
            return;
        CComPtr<IHTMLDocument2> master =
            MasterDocument<IHTMLDocument2>(m_pBrowserApp, L"Querying for IHTMLDocument2 ifc");
        CComPtr<IHTMLWindow2> frame;
        ThrowIfFailed(GetPageFrame(page, master, &frame), L"Getting page frame", __LINE__);
        CComPtr<IHTMLDocument2> frameDocument;
        ThrowIfFailed(frame->get_document(&frameDocument), L"Getting frame doc", __LINE__);
        if (!frameDocument)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting frame doc", __LINE__);
        CComBSTR frameUrl;
        ThrowIfFailed(frameDocument->get_URL(&frameUrl), L"Getting frame url", __LINE__);
        // An address containing pdfpage means that the frame has left its placeholder; setting the
        // source again would reload it.
        if (frameUrl && std::wstring(frameUrl).find(L"pdfpage") != std::wstring::npos)
            return;
        CString id, uri;
        ThrowIfFailed(document->GetPageInfo(page, &id, &uri), L"Getting page source", __LINE__);
        CComPtr<IHTMLWindow2> window;
        // The script has to run in the master's window, because the frame elements belong to the
        // master document.
        ThrowIfFailed(master->get_parentWindow(&window), L"Getting parent window", __LINE__);
        if (!window)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting parent window", __LINE__);
        CString statement;
        statement.Format(L"document.getElementById('%s')['src']='%s'", static_cast<LPCWSTR>(QuoteScriptString(id)),
                         static_cast<LPCWSTR>(QuoteScriptString(uri)));
        CComBSTR code(statement), language(L"JavaScript");
        VARIANT result;
        VariantInit(&result);
        ThrowIfFailed(window->execScript(code, language, &result), L"Invoking script", __LINE__);
        VariantClear(&result);
        // Set only after the script has run, so that a page that failed on the way can be tried
        // again.
        m_pagesSet[page] = true;
    }
    REPORTING_CATCH_CLAUSES(LogSink(), L"")
}

void CPreviewHTMLView::SizePageFrame(int page)
{
    try {
        CPreviewHTMLDoc* document = GetDocument();
        const CString id = document ? document->GetPageId(page) : CString();
        if (id.IsEmpty())
            ThrowIfFailed(E_NO_STRUCTURE, L"Checking page id", __LINE__);
        CComPtr<IHTMLDocument2> master =
            MasterDocument<IHTMLDocument2>(m_pBrowserApp, L"Querying for IHTMLDocument2 ifc");
        RECT rect = {0, 0, 0, 0};
        // The page is reached in two ways: by number in the frame collection for its content size,
        // and by id in the master for the element to be resized. Both must mean the same frame.
        ThrowIfFailed(GetPageScrollRect(page, master, &rect), L"Getting page size", __LINE__);
        CComPtr<IHTMLDocument3> master3;
        ThrowIfFailed(master->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&master3)),
                      L"Querying for IHTMLDocument3 ifc", __LINE__);
        CComPtr<IHTMLElement> frameElement;
        CComBSTR frameId(id);
        ThrowIfFailed(master3->getElementById(frameId, &frameElement), L"Getting page frame element", __LINE__);
        if (!frameElement)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting page frame element", __LINE__);
        CComPtr<IHTMLStyle> style;
        ThrowIfFailed(frameElement->get_style(&style), L"Getting style ifc", __LINE__);
        if (!style)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting style ifc", __LINE__);
        // Ten pixels are added in each direction: an unscrolled page of 800 by 1100 gets a frame
        // of 810 by 1110.
        style->put_pixelHeight(rect.bottom - rect.top + 10);
        ThrowIfFailed(style->put_pixelWidth(rect.right - rect.left + 10), L"Setting frame size", __LINE__);
    }
    REPORTING_CATCH_CLAUSES(LogSink(), L"")
}

HRESULT CPreviewHTMLView::GetPageScrollRect(int page, IHTMLDocument2* master, RECT* rect)
{
    HRESULT hr = S_OK;
    try {
        CComPtr<IHTMLWindow2> frame;
        ThrowIfFailed(GetPageFrame(page, master, &frame), L"Getting page frame", __LINE__);
        CComPtr<IHTMLDocument2> frameDocument;
        ThrowIfFailed(frame->get_document(&frameDocument), L"Getting page document", __LINE__);
        if (!frameDocument)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting page document", __LINE__);
        CComPtr<IHTMLDocument3> frameDocument3;
        ThrowIfFailed(frameDocument->QueryInterface(IID_IHTMLDocument3, reinterpret_cast<void**>(&frameDocument3)),
                      L"Getting page document3", __LINE__);
        CComPtr<IHTMLElement2> body;
        ThrowIfFailed(GetElementByTagName(L"body", frameDocument3, &body), L"Getting body element", __LINE__);
        LONG left = 0, top = 0, width = 0, height = 0;
        body->get_scrollLeft(&left);
        body->get_scrollTop(&top);
        body->get_scrollWidth(&width);
        hr = body->get_scrollHeight(&height);
        ThrowIfFailed(hr, L"Get scroll rect details", __LINE__);
        // Right and bottom receive the scroll width and height. On failure the caller's rectangle
        // is left untouched.
        if (rect)
            *rect = {left, top, width, height};
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Uses the page number as an index into the master's frame collection, so the frames must stand in
// page order. On success the caller owns the reference in frame.
HRESULT CPreviewHTMLView::GetPageFrame(int page, IHTMLDocument2* master, IHTMLWindow2** frame)
{
    HRESULT hr = S_OK;
    try {
        if (!master || !frame)
            ThrowIfFailed(E_POINTER, L"Getting frames for HTML", __LINE__);
        *frame = nullptr;
        CComPtr<IHTMLFramesCollection2> frames;
        ThrowIfFailed(master->get_frames(&frames), L"Getting frames for HTML", __LINE__);
        if (!frames)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting frames for HTML", __LINE__);
        LONG length = 0;
        ThrowIfFailed(frames->get_length(&length), L"Getting frame count", __LINE__);
        if (page < 0 || page >= length)
            ThrowIfFailed(E_NO_STRUCTURE, L"Validating page number against frame count", __LINE__);
        VARIANT index, item;
        VariantInit(&index);
        VariantInit(&item);
        index.vt = VT_I4;
        index.lVal = page;
        hr = frames->item(&index, &item);
        ThrowIfFailed(hr, L"Getting frame", __LINE__);
        if ((item.vt != VT_DISPATCH && item.vt != VT_UNKNOWN) || !item.pdispVal) {
            // A raw VARIANT has no destructor, so it is cleared by hand before the throw.
            VariantClear(&item);
            ThrowIfFailed(E_NO_STRUCTURE, L"Verifying frame ifc", __LINE__);
        }
        // punkVal and pdispVal share storage in the VARIANT, and IDispatch derives from IUnknown,
        // so this serves both accepted types.
        hr = item.punkVal->QueryInterface(IID_IHTMLWindow2, reinterpret_cast<void**>(frame));
        // Cleared before the result is checked, so the item is released on both paths; the
        // caller's pointer has its own reference.
        VariantClear(&item);
        ThrowIfFailed(hr, L"Querying for Frame", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewHTMLView::GetElementByTagName(const CString& tag, IHTMLDocument3* document, IHTMLElement2** element)
{
    HRESULT hr = S_OK;
    try {
        if (!document || !element)
            ThrowIfFailed(E_POINTER, L"Getting HTML object", __LINE__);
        *element = nullptr;
        CComPtr<IHTMLElementCollection> found;
        CComBSTR name(tag);
        ThrowIfFailed(document->getElementsByTagName(name, &found), L"Getting HTML object", __LINE__);
        if (!found)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting HTML object", __LINE__);
        LONG count = 0;
        ThrowIfFailed(found->get_length(&count), L"Getting list size", __LINE__);
        // Meant for tags that occur once, such as HTML and body: none or several count as a
        // failure rather than the first being picked.
        if (count != 1)
            ThrowIfFailed(E_NO_STRUCTURE, L"Verifying tag list size", __LINE__);
        VARIANT first, empty;
        VariantInit(&first);
        VariantInit(&empty);
        first.vt = VT_I4;
        first.lVal = 0;
        CComPtr<IDispatch> item;
        // The first argument is the index 0; the second stays empty, as no further selection is
        // needed.
        ThrowIfFailed(found->item(first, empty, &item), L"Getting tage object ifc", __LINE__);
        if (!item)
            ThrowIfFailed(E_NO_STRUCTURE, L"Getting tage object ifc", __LINE__);
        hr = item->QueryInterface(IID_IHTMLElement2, reinterpret_cast<void**>(element));
        ThrowIfFailed(hr, L"Getting element ifc", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

void CPreviewHTMLView::OnActivateView(BOOL activate, CView*, CView*)
{
    if (!activate)
        return;
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    CView* view = nullptr;
    // Climbs the parent chain to the nearest enclosing view and makes that the frame's active view
    // in place of the browser. If there is none, the frame is left with no active view.
    for (CWnd* parent = GetParent(); parent && !view; parent = parent->GetParent())
        view = dynamic_cast<CView*>(parent);
    frame->SetActiveView(view, TRUE);
}

void CPreviewHTMLView::OnDestroy()
{
    // The controller is told before the base class handles the destruction, so that it does not go
    // on using this view.
    if (m_owner && m_owner->GetView())
        m_owner->ForgetView();
    CBaseHtmlView::OnDestroy();
}
