#pragma once
// A top-level window holding the control, event sinks that record what the control reports, and helpers
// that load HTML through IPersistStreamInit and wait, bounded, for the document.
#include <windows.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>
#include <mshtmdid.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "TestSupport.h"
#include "WebBrowserControl.h"

// An IDispatch sink answering one event interface; it records each call's DISPID and, for events that
// carry an address, the address.
class RecordingSink : public IDispatch {
public:
    explicit RecordingSink(REFIID iid) : m_iid(iid) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == m_iid) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override
    {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override;

    IID m_iid;
    ULONG m_refs = 1;
    std::vector<DISPID> ids;
    std::vector<std::wstring> urls;
    std::vector<std::wstring> clickedTags; // tag name of each click's source element
    bool cancelNavigation = false;
    bool cancelClicks = false;
};

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the text as UTF-8 through a memory stream and waits for the document.
    void LoadHtml(const std::wstring& html);
    void LoadStream(IStream* stream);
    bool WaitComplete(DWORD timeoutMs = 5000);
    READYSTATE State();
    IHTMLDocument2* Document();        // caller releases
    POINT CenterOf(const wchar_t* id); // client point of an element's box centre
    void Click(POINT client);
    std::wstring ClipboardText();
    void Advise(IUnknown* container, REFIID iid, IDispatch* sink, DWORD* cookie);

    HWND m_host = nullptr;
    HWND m_control = nullptr;
    IWebBrowser2* m_browser = nullptr;
    RecordingSink m_events{DIID_DWebBrowserEvents2};
    DWORD m_eventsCookie = 0;
};

std::string Utf8(const std::wstring& text);
// The report page of a search over samples/: headings, a coloured table of files, a link.
std::wstring ReportPage();
