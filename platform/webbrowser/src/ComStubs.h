/*
 * Gives the control's COM classes ready-made bases for large interfaces, so that a class overrides
 * just the methods it supports and a call to another one lands here. Browser is built this way on
 * StubIWebBrowser2 and StubIOleObject. The stubs hold no state and neither read nor write their
 * arguments, so a caller has to go by the HRESULT. The methods of IUnknown and IDispatch are not
 * answered, so the structs stay abstract until the final class brings them, as Browser does with
 * QueryInterface, WB_REFCOUNT and WB_NO_TYPEINFO. New behaviour belongs in an override in the
 * deriving class, because the next run of the generator replaces what is written here.
 */
#pragma once
// Made by tools/make_com_stubs.py from the toolchain's headers, then clang-format; tools/check-com-stubs
// (the test WebBrowserComStubs) checks it is current. Every method answers E_NOTIMPL.
#include <exdisp.h>
#include <mshtml.h>
#include <oleidl.h>

template<class I = IWebBrowser2> struct StubIWebBrowser2 : I {
    // Browser overrides none of GoBack, GoForward, GoHome and GoSearch, so a host that ties its
    // buttons to them gets a failure and the current document stays.
    HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoHome() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoSearch() override { return E_NOTIMPL; }
    // Browser overrides this. The four VARIANT pointers are optional in the interface and hosts
    // often pass null for them, so an override has to test each one before it reads it.
    HRESULT STDMETHODCALLTYPE Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                                       VARIANT* Headers) override {
        (void)URL;
        (void)Flags;
        (void)TargetFrameName;
        (void)PostData;
        (void)Headers;
        return E_NOTIMPL;
    }
    // Browser overrides the plain Refresh but not Refresh2 below, so a host that asks for a reload
    // with a level gets E_NOTIMPL and has to fall back on this one.
    HRESULT STDMETHODCALLTYPE Refresh() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Refresh2(VARIANT* Level) override {
        (void)Level;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
    // The pointer behind ppDisp is not even set to null. A caller that looks at it after the call
    // must have initialised it or must test the result first; releasing an uninitialised pointer
    // after a failure would crash it. The same goes for the other out parameters in these stubs.
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch** ppDisp) override {
        (void)ppDisp;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** ppDisp) override {
        (void)ppDisp;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Container(IDispatch** ppDisp) override {
        (void)ppDisp;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** ppDisp) override {
        (void)ppDisp;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL* pBool) override {
        (void)pBool;
        return E_NOTIMPL;
    }
    // A BSTR result belongs to the caller, who frees it. Here none is allocated, so after the
    // failure there is nothing to free.
    HRESULT STDMETHODCALLTYPE get_Type(BSTR* Type) override {
        (void)Type;
        return E_NOTIMPL;
    }
    // Browser leaves the position and size properties, from here to put_Height, to the stub. Its
    // rectangle comes in through Create, and later changes go through the window that get_HWND
    // hands out, so a host moves or sizes that window instead of setting these.
    HRESULT STDMETHODCALLTYPE get_Left(LONG* pl) override {
        (void)pl;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Left(LONG Left) override {
        (void)Left;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Top(LONG* pl) override {
        (void)pl;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Top(LONG Top) override {
        (void)Top;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Width(LONG* pl) override {
        (void)pl;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Width(LONG Width) override {
        (void)Width;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Height(LONG* pl) override {
        (void)pl;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Height(LONG Height) override {
        (void)Height;
        return E_NOTIMPL;
    }
    // Browser overrides this and get_LocationURL, so a host can ask for the name and address of
    // the current page although most of the neighbouring properties fail.
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR* LocationName) override {
        (void)LocationName;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* LocationURL) override {
        (void)LocationURL;
        return E_NOTIMPL;
    }
    // Overridden in Browser. An override has to write VARIANT_TRUE, which is -1, and not 1:
    // callers compare with VARIANT_TRUE, and 1 would fail that comparison although it is not zero.
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL* pBool) override {
        (void)pBool;
        return E_NOTIMPL;
    }
    // The methods of IWebBrowserApp start here. Browser does not override Quit, so calling it does
    // not end the control; the object goes away with its last Release, when the count kept by
    // WB_REFCOUNT reaches 0.
    HRESULT STDMETHODCALLTYPE Quit() override { return E_NOTIMPL; }
    // Both pointers carry a value in as well as out. The stub leaves them as they came, so a
    // caller that ignores the result goes on with unconverted sizes.
    HRESULT STDMETHODCALLTYPE ClientToWindow(int* pcx, int* pcy) override {
        (void)pcx;
        (void)pcy;
        return E_NOTIMPL;
    }
    // vtValue comes by value, yet by COM's rules the caller still owns what it holds and clears it
    // afterwards. The stub keeps no copy, so a string or object passed here is neither leaked nor
    // freed twice. An override that wants to keep the value has to copy it with VariantCopy.
    HRESULT STDMETHODCALLTYPE PutProperty(BSTR Property, VARIANT vtValue) override {
        (void)Property;
        (void)vtValue;
        return E_NOTIMPL;
    }
    // Fails just as PutProperty does, so with both left alone no property is accepted and then
    // lost: the host already learns at the put that nothing is stored.
    HRESULT STDMETHODCALLTYPE GetProperty(BSTR Property, VARIANT* pvtValue) override {
        (void)Property;
        (void)pvtValue;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* Name) override {
        (void)Name;
        return E_NOTIMPL;
    }
    // Browser overrides this. SHANDLE_PTR is an integer as wide as a pointer, so a window handle
    // has to be cast on the way in and out; narrowing it to a LONG on the way could cut it in a
    // 64-bit build.
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR* pHWND) override {
        (void)pHWND;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR* FullName) override {
        (void)FullName;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR* Path) override {
        (void)Path;
        return E_NOTIMPL;
    }
    // Browser overrides both halves of this property, so what put_Visible changes can be asked for
    // here.
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* pBool) override {
        (void)pBool;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    // The status bar, tool bar, menu bar and full screen mode belong to a browser's frame window.
    // Browser has no fields for them and overrides none of these methods, so a host that sets them
    // gets a failure and draws its own bars.
    HRESULT STDMETHODCALLTYPE get_StatusBar(VARIANT_BOOL* pBool) override {
        (void)pBool;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_StatusBar(VARIANT_BOOL Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_StatusText(BSTR* StatusText) override {
        (void)StatusText;
        return E_NOTIMPL;
    }
    // Text passed here is neither kept nor shown, and the string stays the caller's to free.
    HRESULT STDMETHODCALLTYPE put_StatusText(BSTR StatusText) override {
        (void)StatusText;
        return E_NOTIMPL;
    }
    // Takes an int where the other bar properties take a VARIANT_BOOL. An override must repeat the
    // type of the header exactly; with VARIANT_BOOL the override keyword would reject it.
    HRESULT STDMETHODCALLTYPE get_ToolBar(int* Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ToolBar(int Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_MenuBar(VARIANT_BOOL* Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_MenuBar(VARIANT_BOOL Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_FullScreen(VARIANT_BOOL* pbFullScreen) override {
        (void)pbFullScreen;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_FullScreen(VARIANT_BOOL bFullScreen) override {
        (void)bFullScreen;
        return E_NOTIMPL;
    }
    // The methods that IWebBrowser2 itself adds start here. Unlike in Navigate, the address comes
    // as a VARIANT pointer, so an override has to handle null and look at the variant's type
    // before it takes a string out of it. Browser overrides both, and hosts use either one.
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                                        VARIANT* Headers) override {
        (void)URL;
        (void)Flags;
        (void)TargetFrameName;
        (void)PostData;
        (void)Headers;
        return E_NOTIMPL;
    }
    // Overridden in Browser, whose declaration names the parameters differently; names play no
    // part in matching, only the types do. Through the stub pcmdf would keep the value the host
    // gave it, which could be mistaken for real flags when the result is ignored.
    HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID cmdID, OLECMDF* pcmdf) override {
        (void)cmdID;
        (void)pcmdf;
        return E_NOTIMPL;
    }
    // Browser overrides this together with QueryStatusWB. The two belong together, because a host
    // first asks whether a command is enabled and then runs it; overriding just one would leave
    // the other failing for the same command.
    HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn,
                                     VARIANT* pvaOut) override {
        (void)cmdID;
        (void)cmdexecopt;
        (void)pvaIn;
        (void)pvaOut;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ShowBrowserBar(VARIANT* pvaClsid, VARIANT* pvarShow, VARIANT* pvarSize) override {
        (void)pvaClsid;
        (void)pvarShow;
        (void)pvarSize;
        return E_NOTIMPL;
    }
    // Browser overrides this because hosts commonly poll it until it gives READYSTATE_COMPLETE.
    // Through the stub the variable such a loop tests would not change, and the loop would not
    // end.
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE* plReadyState) override {
        (void)plReadyState;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Offline(VARIANT_BOOL* pbOffline) override {
        (void)pbOffline;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Offline(VARIANT_BOOL bOffline) override {
        (void)bOffline;
        return E_NOTIMPL;
    }
    // Browser overrides put_Silent to answer S_OK but leaves this getter alone. A host can
    // therefore switch prompts off without an error, but it has to remember the setting itself.
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL* pbSilent) override {
        (void)pbSilent;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL bSilent) override {
        (void)bSilent;
        return E_NOTIMPL;
    }
    // From here to put_Resizable come settings of a browser with its own frame, such as being the
    // default drop target or showing an address bar. Browser overrides none of them, so setting
    // one changes nothing.
    HRESULT STDMETHODCALLTYPE get_RegisterAsBrowser(VARIANT_BOOL* pbRegister) override {
        (void)pbRegister;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_RegisterAsBrowser(VARIANT_BOOL bRegister) override {
        (void)bRegister;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_RegisterAsDropTarget(VARIANT_BOOL* pbRegister) override {
        (void)pbRegister;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_RegisterAsDropTarget(VARIANT_BOOL bRegister) override {
        (void)bRegister;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_TheaterMode(VARIANT_BOOL* pbRegister) override {
        (void)pbRegister;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_TheaterMode(VARIANT_BOOL bRegister) override {
        (void)bRegister;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_AddressBar(VARIANT_BOOL* Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_AddressBar(VARIANT_BOOL Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Resizable(VARIANT_BOOL* Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_Resizable(VARIANT_BOOL Value) override {
        (void)Value;
        return E_NOTIMPL;
    }
};

// get_Script comes from IHTMLDocument, the base of IHTMLDocument2, so one pointer answers for both
// interfaces. IHTMLDocument3 does not derive from IHTMLDocument2: a class that offers both has to
// derive from both stubs. It then contains IDispatch and IUnknown twice, and a cast to either has
// to name the base it goes through. QueryInterface should take the same path each time for
// IUnknown, because COM compares objects by that pointer.
template<class I = IHTMLDocument2> struct StubIHTMLDocument2 : I {
    HRESULT STDMETHODCALLTYPE get_Script(IDispatch** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Hands out a typed collection, whereas get_all in StubIHTMLElement hands out a plain
    // IDispatch. The parameter types differ, so the two are separate overloads and one override
    // cannot serve both.
    HRESULT STDMETHODCALLTYPE get_all(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_activeElement(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // This and the other getters for groups of elements hand out an IHTMLElementCollection, for
    // which StubIHTMLElementCollection is the base. The reference put in p would belong to the
    // caller, so an override that returns an object it also keeps has to AddRef it first.
    HRESULT STDMETHODCALLTYPE get_images(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_applets(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_links(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_forms(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_anchors(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The incoming string stays the caller's. An override that keeps the title has to copy it;
    // FromBstr does so and turns a null BSTR, which is a valid empty string in COM, into empty
    // text.
    HRESULT STDMETHODCALLTYPE put_title(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    // An override can build the result with ToBstr and return its HRESULT as it is: ToBstr already
    // reports a null p as E_POINTER and a failed allocation as E_OUTOFMEMORY.
    HRESULT STDMETHODCALLTYPE get_title(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_scripts(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The mode travels as text and not as a VARIANT_BOOL, so an override has to compare words and
    // decide what to do with one it does not know.
    HRESULT STDMETHODCALLTYPE put_designMode(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_designMode(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_selection(IHTMLSelectionObject** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Gives the state as text. get_readyState in StubIHTMLElement2 fills a VARIANT instead, and
    // get_ReadyState of IWebBrowser2, with a capital R, fills an enum. The three share no
    // signature, so code that reports loading progress has to convert the state for each.
    HRESULT STDMETHODCALLTYPE get_readyState(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_frames(IHTMLFramesCollection2** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_embeds(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_plugins(IHTMLElementCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The colours are VARIANTs because a page may give a name or a number. An override has to look
    // at the variant's type before it reads the value, and it should accept both forms.
    HRESULT STDMETHODCALLTYPE put_alinkColor(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_alinkColor(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_bgColor(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_bgColor(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_fgColor(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_fgColor(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_linkColor(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_linkColor(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_vlinkColor(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_vlinkColor(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_referrer(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_location(IHTMLLocation** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_lastModified(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // On a document that implements it, setting this property navigates. An override therefore has
    // to go through the same steps as any other navigation, or the host would miss the event that
    // lets it refuse the address.
    HRESULT STDMETHODCALLTYPE put_URL(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_domain(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_domain(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // While this pair is not overridden no cookie is stored: the put fails at once and the get
    // yields no text. An override of one half needs the other, or a page could write a value and
    // not read it back.
    HRESULT STDMETHODCALLTYPE put_cookie(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_cookie(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_expando(VARIANT_BOOL v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_expando(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Getter and setter are separate methods, so overriding just the getter makes a property
    // read-only in effect: reading works and the put still answers E_NOTIMPL. charset and
    // defaultCharset are two such pairs and do not affect each other here.
    HRESULT STDMETHODCALLTYPE put_charset(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_charset(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_defaultCharset(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_defaultCharset(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_mimeType(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The size is handed out as text and not as a number, and so are the dates below, so an
    // override has to format the value before it allocates the BSTR.
    HRESULT STDMETHODCALLTYPE get_fileSize(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_fileCreatedDate(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_fileModifiedDate(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_fileUpdatedDate(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_security(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_protocol(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_nameProp(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Script may call write with several arguments, so they arrive together in a SAFEARRAY of
    // VARIANTs. The array stays the caller's whether the call succeeds or fails. An override has
    // to walk it from its lower bound to its upper bound and convert elements that are not
    // strings.
    HRESULT STDMETHODCALLTYPE write(SAFEARRAY* psarray) override {
        (void)psarray;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE writeln(SAFEARRAY* psarray) override {
        (void)psarray;
        return E_NOTIMPL;
    }
    // The optional arguments are VARIANTs by value, so they cannot be null. A caller leaves one
    // out by passing a VT_ERROR variant that holds DISP_E_PARAMNOTFOUND, and an override has to
    // treat that as absent and not as an error.
    HRESULT STDMETHODCALLTYPE open(BSTR url, VARIANT name, VARIANT features, VARIANT replace,
                                   IDispatch** pomWindowResult) override {
        (void)url;
        (void)name;
        (void)features;
        (void)replace;
        (void)pomWindowResult;
        return E_NOTIMPL;
    }
    // The lower-case name and the empty parameter list keep this apart from Close in IOleObject:
    // this one ends writing to a document, the other shuts down the embedded object.
    HRESULT STDMETHODCALLTYPE close() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE clear() override { return E_NOTIMPL; }
    // The queryCommand methods take a command by its name, while QueryStatusWB of IWebBrowser2
    // takes a number. The stub does not write pfRet, so "not supported" comes back as a failed
    // call and not as VARIANT_FALSE; a caller has to treat both as a no.
    HRESULT STDMETHODCALLTYPE queryCommandSupported(BSTR cmdID, VARIANT_BOOL* pfRet) override {
        (void)cmdID;
        (void)pfRet;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE queryCommandEnabled(BSTR cmdID, VARIANT_BOOL* pfRet) override {
        (void)cmdID;
        (void)pfRet;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE queryCommandState(BSTR cmdID, VARIANT_BOOL* pfRet) override {
        (void)cmdID;
        (void)pfRet;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE queryCommandIndeterm(BSTR cmdID, VARIANT_BOOL* pfRet) override {
        (void)cmdID;
        (void)pfRet;
        return E_NOTIMPL;
    }
    // Here and in queryCommandValue the answer is a string or a VARIANT and not a flag, so on
    // success the caller has something to free or clear. After this failure it has not.
    HRESULT STDMETHODCALLTYPE queryCommandText(BSTR cmdID, BSTR* pcmdText) override {
        (void)cmdID;
        (void)pcmdText;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE queryCommandValue(BSTR cmdID, VARIANT* pcmdValue) override {
        (void)cmdID;
        (void)pcmdValue;
        return E_NOTIMPL;
    }
    // There are two answers, the HRESULT and pfRet. The stub gives just the first; a caller that
    // looks at pfRet alone reads back what it stored there itself.
    HRESULT STDMETHODCALLTYPE execCommand(BSTR cmdID, VARIANT_BOOL showUI, VARIANT value,
                                          VARIANT_BOOL* pfRet) override {
        (void)cmdID;
        (void)showUI;
        (void)value;
        (void)pfRet;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE execCommandShowHelp(BSTR cmdID, VARIANT_BOOL* pfRet) override {
        (void)cmdID;
        (void)pfRet;
        return E_NOTIMPL;
    }
    // No element is made and newElem keeps its old value. The counterpart for text,
    // createTextNode, is in StubIHTMLDocument3, so a document class that lets callers build nodes
    // needs both stubs as bases.
    HRESULT STDMETHODCALLTYPE createElement(BSTR eTag, IHTMLElement** newElem) override {
        (void)eTag;
        (void)newElem;
        return E_NOTIMPL;
    }
    // From here to get_onselectstart come event handler properties. A handler arrives as a
    // VARIANT, normally holding an IDispatch that is called through Invoke. The stubbed setters
    // take no reference to it, so the handler is not kept alive and is not called. An override has
    // to AddRef what it stores and release the previous handler when a new one replaces it.
    HRESULT STDMETHODCALLTYPE put_onhelp(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onhelp(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // StubIHTMLElement has the same pair with the same signatures, but the document's handler is a
    // property of its own. An implementation that lets events rise through the tree runs the
    // element's handler first and the document's later.
    HRESULT STDMETHODCALLTYPE put_onclick(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onclick(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondblclick(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondblclick(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onkeyup(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onkeyup(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onkeydown(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onkeydown(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onkeypress(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onkeypress(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmouseup(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmouseup(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmousedown(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmousedown(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmousemove(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmousemove(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmouseout(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmouseout(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmouseover(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmouseover(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Page code often sets this handler and waits for the state to become complete. An override
    // that accepts the handler also has to call it, or such a page would wait without end; the
    // plain failure at least tells the caller at once.
    HRESULT STDMETHODCALLTYPE put_onreadystatechange(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onreadystatechange(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onafterupdate(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onafterupdate(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onrowexit(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowexit(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onrowenter(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowenter(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondragstart(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondragstart(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onselectstart(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onselectstart(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The point counts from the top left corner of the client area and not from the start of the
    // page. On a scrolled page an override has to add the scroll offset before it searches: with
    // 300 pixels scrolled off, y = 20 means page position 320.
    HRESULT STDMETHODCALLTYPE elementFromPoint(LONG x, LONG y, IHTMLElement** elementHit) override {
        (void)x;
        (void)y;
        (void)elementHit;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_parentWindow(IHTMLWindow2** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_styleSheets(IHTMLStyleSheetsCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // These handlers stand after elementFromPoint because the interface declares them there. The
    // order within the struct has no effect on callers: each override fills the vtable slot that
    // the interface fixes.
    HRESULT STDMETHODCALLTYPE put_onbeforeupdate(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onbeforeupdate(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onerrorupdate(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onerrorupdate(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // StubIHTMLElement and StubIHTMLElementCollection declare the same method. A class that
    // derives from more than one base with this signature satisfies them all with a single
    // override.
    HRESULT STDMETHODCALLTYPE toString(BSTR* String) override {
        (void)String;
        return E_NOTIMPL;
    }
    // No sheet is made, so ppnewStyleSheet must not be used after the call. lIndex gives the place
    // among the existing sheets; the place matters because a later rule of equal weight wins over
    // an earlier one.
    HRESULT STDMETHODCALLTYPE createStyleSheet(BSTR bstrHref, LONG lIndex, IHTMLStyleSheet** ppnewStyleSheet) override {
        (void)bstrHref;
        (void)lIndex;
        (void)ppnewStyleSheet;
        return E_NOTIMPL;
    }
};

// IHTMLDocument3 derives straight from IDispatch, so its methods cannot be reached through an
// IHTMLDocument2 pointer without QueryInterface. The deriving class has to cast to this very base
// when it is asked for IID_IHTMLDocument3. A pointer to its other base would have the wrong
// vtable, and a call through it would run some unrelated method.
template<class I = IHTMLDocument3> struct StubIHTMLDocument3 : I {
    HRESULT STDMETHODCALLTYPE releaseCapture() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE recalc(VARIANT_BOOL fForce) override {
        (void)fForce;
        return E_NOTIMPL;
    }
    // The new node comes back as an IHTMLDOMNode and not as an IHTMLElement, because text has no
    // tag or attributes. A class used for such nodes therefore cannot rest on StubIHTMLElement
    // alone.
    HRESULT STDMETHODCALLTYPE createTextNode(BSTR text, IHTMLDOMNode** newTextNode) override {
        (void)text;
        (void)newTextNode;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_documentElement(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_uniqueID(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Success is reported twice, by the HRESULT and by pfResult, and the stub writes just the
    // first. pDisp gets no AddRef, so a refused handler leaves no reference behind and needs no
    // detachEvent.
    HRESULT STDMETHODCALLTYPE attachEvent(BSTR event, IDispatch* pDisp, VARIANT_BOOL* pfResult) override {
        (void)event;
        (void)pDisp;
        (void)pfResult;
        return E_NOTIMPL;
    }
    // An override finds the handler by comparing pDisp with those it stored. COM promises equal
    // pointers for one object just for IUnknown, so it should compare the IUnknown of both; two
    // IDispatch pointers to the same object may differ.
    HRESULT STDMETHODCALLTYPE detachEvent(BSTR event, IDispatch* pDisp) override {
        (void)event;
        (void)pDisp;
        return E_NOTIMPL;
    }
    // The row and cell handlers recur in StubIHTMLElement2 and the dataset handlers below in
    // StubIHTMLElement, with the same signatures. Document and element keep separate handlers, so
    // supporting an event in one of them does nothing for the other.
    HRESULT STDMETHODCALLTYPE put_onrowsdelete(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowsdelete(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onrowsinserted(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowsinserted(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_oncellchange(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_oncellchange(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondatasetchanged(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondatasetchanged(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondataavailable(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondataavailable(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondatasetcomplete(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondatasetcomplete(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onpropertychange(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onpropertychange(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_dir(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_dir(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_oncontextmenu(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_oncontextmenu(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onstop(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onstop(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The fragment is handed out as an IHTMLDocument2 although IHTMLDocument3 declares the method.
    // An override has to convert the new object to that base and pass the reference on through it.
    HRESULT STDMETHODCALLTYPE createDocumentFragment(IHTMLDocument2** pNewDoc) override {
        (void)pNewDoc;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_parentDocument(IHTMLDocument2** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_enableDownload(VARIANT_BOOL v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_enableDownload(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // With the setter left alone a document keeps its own address as the base for relative links.
    // An override has to make later link resolution use the new base, or the value would be stored
    // without effect.
    HRESULT STDMETHODCALLTYPE put_baseUrl(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_baseUrl(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Hands out a bare IDispatch, so the caller has to ask it for the collection interface it
    // wants and release both pointers in the end.
    HRESULT STDMETHODCALLTYPE get_childNodes(IDispatch** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_inheritStyleSheets(VARIANT_BOOL v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_inheritStyleSheets(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onbeforeeditfocus(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onbeforeeditfocus(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Several elements may share a name, so the result is a collection, while getElementById below
    // gives a single element.
    HRESULT STDMETHODCALLTYPE getElementsByName(BSTR v, IHTMLElementCollection** pelColl) override {
        (void)v;
        (void)pelColl;
        return E_NOTIMPL;
    }
    // An implementation can report an id it does not find as S_OK with a null element. E_NOTIMPL
    // says something else, namely that no search took place. A caller therefore has to test both
    // the result and the pointer before it uses the element.
    HRESULT STDMETHODCALLTYPE getElementById(BSTR v, IHTMLElement** pel) override {
        (void)v;
        (void)pel;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) override {
        (void)v;
        (void)pelColl;
        return E_NOTIMPL;
    }
};

// IHTMLElement derives from IDispatch and holds the basic members of an element; IHTMLElement2 is
// a separate interface with a stub of its own. An element class that offers both derives from both
// stubs. The structs have no fields, so the node an object stands for has to be stored in the
// deriving class.
template<class I = IHTMLElement> struct StubIHTMLElement : I {
    // The value comes before the flags here, while getAttribute has the flags before the value. An
    // override or a call written from memory of the other one gets them in the wrong order. The
    // value may be of another type than a string, so it has to be converted before it is stored as
    // text.
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags) override {
        (void)strAttributeName;
        (void)AttributeValue;
        (void)lFlags;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR strAttributeName, LONG lFlags, VARIANT* AttributeValue) override {
        (void)strAttributeName;
        (void)lFlags;
        (void)AttributeValue;
        return E_NOTIMPL;
    }
    // pfSuccess is meant to tell whether there was an attribute to remove, which is no error. An
    // override should answer S_OK with VARIANT_FALSE for an attribute that does not exist and keep
    // failure codes for calls that could not be carried out.
    HRESULT STDMETHODCALLTYPE removeAttribute(BSTR strAttributeName, LONG lFlags, VARIANT_BOOL* pfSuccess) override {
        (void)strAttributeName;
        (void)lFlags;
        (void)pfSuccess;
        return E_NOTIMPL;
    }
    // className and id can also be reached through setAttribute and getAttribute. An override has
    // to keep both ways on the same stored value, or an id set here would be missed when it is
    // read as an attribute.
    HRESULT STDMETHODCALLTYPE put_className(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_className(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_id(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_id(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Callers climb the tree by calling this until it gives null. As the stub leaves p unchanged,
    // such a loop must also stop on a failed result; otherwise it would go round with the old
    // pointer and not end.
    HRESULT STDMETHODCALLTYPE get_parentElement(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Hands out the element's own inline style. The values that apply after the style sheets are a
    // different object, which get_currentStyle in StubIHTMLElement2 stands for.
    HRESULT STDMETHODCALLTYPE get_style(IHTMLStyle** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The handlers from here to get_onmouseup work like those of the document: a VARIANT by value
    // comes in, and the stub neither calls it nor keeps it.
    HRESULT STDMETHODCALLTYPE put_onhelp(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onhelp(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onclick(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onclick(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondblclick(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondblclick(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onkeydown(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onkeydown(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onkeyup(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onkeyup(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onkeypress(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onkeypress(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmouseout(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmouseout(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmouseover(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmouseover(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmousemove(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmousemove(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmousedown(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmousedown(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onmouseup(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onmouseup(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Gives the owning document as an IDispatch and not as an IHTMLDocument2, so a caller has to
    // use QueryInterface before it can call the document's own methods.
    HRESULT STDMETHODCALLTYPE get_document(IDispatch** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_title(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_title(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // language names the script language of an element's handlers, while lang further down names
    // the human language of its text. They are two properties with similar names, and an override
    // must not store them in one field.
    HRESULT STDMETHODCALLTYPE put_language(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_language(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onselectstart(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onselectstart(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The argument is optional and comes by value, so an override has to accept an absent variant
    // and fall back to its default, which is to bring the top of the element into view.
    HRESULT STDMETHODCALLTYPE scrollIntoView(VARIANT varargStart) override {
        (void)varargStart;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE contains(IHTMLElement* pChild, VARIANT_BOOL* pfResult) override {
        (void)pChild;
        (void)pfResult;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_sourceIndex(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_recordNumber(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_lang(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_lang(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Callers add up offsetLeft and offsetTop along the chain of offsetParent to find a place on
    // the page: 8 within a box that itself starts at 40 gives 48. The position getters and
    // get_offsetParent therefore have to be overridden together and must agree on which box each
    // offset counts from.
    HRESULT STDMETHODCALLTYPE get_offsetLeft(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_offsetTop(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_offsetWidth(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_offsetHeight(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The chain ends with S_OK and null at the outermost element. A caller that sums offsets also
    // has to stop on a failure, since p then still holds its old value.
    HRESULT STDMETHODCALLTYPE get_offsetParent(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // innerHTML takes markup and innerText takes plain characters. A less-than sign passed to the
    // first may start a tag, while in the second it has to appear as it is. Overrides that share
    // code must therefore escape the text on one of the two paths.
    HRESULT STDMETHODCALLTYPE put_innerHTML(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_innerHTML(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_innerText(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_innerText(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The outer pair replaces the element itself and not just its contents. After an override has
    // done so, the object the call came through stands for a node that is no longer in the tree,
    // so it must not rely on its old parent.
    HRESULT STDMETHODCALLTYPE put_outerHTML(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_outerHTML(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_outerText(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_outerText(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The place is given by a word that names a side of the start or end tag, so an override has
    // to refuse words it does not know. The text goes in without replacing what is already there,
    // unlike with put_innerHTML.
    HRESULT STDMETHODCALLTYPE insertAdjacentHTML(BSTR where, BSTR html) override {
        (void)where;
        (void)html;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE insertAdjacentText(BSTR where, BSTR text) override {
        (void)where;
        (void)text;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_parentTextEdit(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_isTextEdit(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Meant to act like a click of the user. An override has to run the handlers first and the
    // default action, such as following a link, after them, because a handler may cancel that
    // action.
    HRESULT STDMETHODCALLTYPE click() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_filters(IHTMLFiltersCollection** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondragstart(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondragstart(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE toString(BSTR* String) override {
        (void)String;
        return E_NOTIMPL;
    }
    // From here to get_ondatasetcomplete come the handlers for elements bound to a data source.
    // Without data binding there is no moment at which they would be called, so leaving them to
    // the stub tells page code plainly that these events do not come.
    HRESULT STDMETHODCALLTYPE put_onbeforeupdate(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onbeforeupdate(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onafterupdate(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onafterupdate(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onerrorupdate(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onerrorupdate(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onrowexit(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowexit(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onrowenter(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowenter(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondatasetchanged(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondatasetchanged(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondataavailable(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondataavailable(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondatasetcomplete(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondatasetcomplete(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onfilterchange(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onfilterchange(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // children holds the direct child elements, while get_all below covers the whole subtree. In a
    // list with two entries that hold one link each, children of the list has 2 elements and all
    // has 4.
    HRESULT STDMETHODCALLTYPE get_children(IDispatch** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The result is an IDispatch, so a caller has to ask it for IHTMLElementCollection. A
    // collection class based on StubIHTMLElementCollection can serve this and the getters of the
    // document alike.
    HRESULT STDMETHODCALLTYPE get_all(IDispatch** p) override {
        (void)p;
        return E_NOTIMPL;
    }
};

template<class I = IHTMLElement2> struct StubIHTMLElement2 : I {
    HRESULT STDMETHODCALLTYPE get_scopeName(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // setCapture and releaseCapture form a pair. While capture is on, mouse events go to this
    // element wherever the pointer is, so an override must also give it up when the window loses
    // capture, or other elements would get no mouse events.
    HRESULT STDMETHODCALLTYPE setCapture(VARIANT_BOOL containerCapture) override {
        (void)containerCapture;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE releaseCapture() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_onlosecapture(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onlosecapture(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE componentFromPoint(LONG x, LONG y, BSTR* component) override {
        (void)x;
        (void)y;
        (void)component;
        return E_NOTIMPL;
    }
    // The argument is an optional VARIANT that names a part of the scroll bar, so an override
    // needs a default for the case that it is absent.
    HRESULT STDMETHODCALLTYPE doScroll(VARIANT component) override {
        (void)component;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onscroll(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onscroll(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The drag and clipboard handlers from here to get_onpaste cover the steps of one operation.
    // An implementation has to call them in order, for example onbeforecopy before oncopy, since
    // page code uses the earlier one to allow or refuse the later one.
    HRESULT STDMETHODCALLTYPE put_ondrag(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondrag(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondragend(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondragend(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondragenter(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondragenter(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondragover(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondragover(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondragleave(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondragleave(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_ondrop(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ondrop(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onbeforecut(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onbeforecut(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_oncut(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_oncut(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onbeforecopy(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onbeforecopy(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_oncopy(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_oncopy(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onbeforepaste(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onbeforepaste(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onpaste(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onpaste(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The type is IHTMLCurrentStyle and not the IHTMLStyle of get_style: it shows the values in
    // effect after the style sheets and cannot be written through. A caller that wants to change a
    // value has to use get_style.
    HRESULT STDMETHODCALLTYPE get_currentStyle(IHTMLCurrentStyle** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onpropertychange(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onpropertychange(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Text that runs over several lines has one rectangle per line, while getBoundingClientRect
    // below gives the one box around them. A link broken across two lines yields 2 here and 1
    // there.
    HRESULT STDMETHODCALLTYPE getClientRects(IHTMLRectCollection** pRectCol) override {
        (void)pRectCol;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE getBoundingClientRect(IHTMLRect** pRect) override {
        (void)pRect;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE setExpression(BSTR propname, BSTR expression, BSTR language) override {
        (void)propname;
        (void)expression;
        (void)language;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE getExpression(BSTR propname, VARIANT* expression) override {
        (void)propname;
        (void)expression;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE removeExpression(BSTR propname, VARIANT_BOOL* pfSuccess) override {
        (void)propname;
        (void)pfSuccess;
        return E_NOTIMPL;
    }
    // The index is a short, so an override that stores an int has to keep it between -32768 and
    // 32767 before it writes it to p in the getter, or the value would wrap.
    HRESULT STDMETHODCALLTYPE put_tabIndex(short v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_tabIndex(short* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Moves the input focus, whereas put_onfocus further down just sets the handler that is told
    // about it. An override of focus and blur should call these handlers when the focus really
    // changes and not on a repeated call.
    HRESULT STDMETHODCALLTYPE focus() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accessKey(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_accessKey(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onblur(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onblur(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onfocus(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onfocus(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onresize(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onresize(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE blur() override { return E_NOTIMPL; }
    // pUnk is not AddRef'd, so the caller's own reference remains the only one this call involves
    // and removeFilter has nothing to undo.
    HRESULT STDMETHODCALLTYPE addFilter(IUnknown* pUnk) override {
        (void)pUnk;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE removeFilter(IUnknown* pUnk) override {
        (void)pUnk;
        return E_NOTIMPL;
    }
    // The client size leaves out borders and scroll bars, while offsetHeight and offsetWidth in
    // StubIHTMLElement include them. An override therefore cannot just return the offset size: a
    // box 100 high with a border of 2 has an offsetHeight of 100 and a clientHeight of 96.
    HRESULT STDMETHODCALLTYPE get_clientHeight(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_clientWidth(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_clientTop(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_clientLeft(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Has the same signature as in StubIHTMLDocument3, so the code that stores and compares
    // handlers can be shared by a document class and an element class.
    HRESULT STDMETHODCALLTYPE attachEvent(BSTR event, IDispatch* pDisp, VARIANT_BOOL* pfResult) override {
        (void)event;
        (void)pDisp;
        (void)pfResult;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE detachEvent(BSTR event, IDispatch* pDisp) override {
        (void)event;
        (void)pDisp;
        return E_NOTIMPL;
    }
    // Fills a VARIANT, so an override has to set the variant's type as well as its value and
    // leaves the caller something to clear. The document's version hands out a BSTR directly.
    HRESULT STDMETHODCALLTYPE get_readyState(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onreadystatechange(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onreadystatechange(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onrowsdelete(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowsdelete(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onrowsinserted(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onrowsinserted(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_oncellchange(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_oncellchange(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_dir(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_dir(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE createControlRange(IDispatch** range) override {
        (void)range;
        return E_NOTIMPL;
    }
    // The scroll size is the size of the whole content, seen or not. If the content is smaller
    // than the box, callers expect at least the client size, so the difference between the two
    // does not become negative.
    HRESULT STDMETHODCALLTYPE get_scrollHeight(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_scrollWidth(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // An override has to clamp v. With a scrollHeight of 1000 and a clientHeight of 400 the
    // largest offset is 600, so a request for 900 ends at 600 and a negative one at 0. Page code
    // relies on this when it sets a huge value to reach the end.
    HRESULT STDMETHODCALLTYPE put_scrollTop(LONG v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_scrollTop(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_scrollLeft(LONG v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_scrollLeft(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE clearAttributes() override { return E_NOTIMPL; }
    // Copies attributes from another element, which comes as an IHTMLElement and thus possibly
    // from another implementation. An override cannot simply cast the pointer to its own class; it
    // has to ask through QueryInterface or read the values through the interface.
    HRESULT STDMETHODCALLTYPE mergeAttributes(IHTMLElement* mergeThis) override {
        (void)mergeThis;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_oncontextmenu(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_oncontextmenu(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The place comes first and the element second; in applyElement below the element comes first.
    // The tree stays as it is, and inserted is not written. An override that hands the element
    // back through inserted has to AddRef it, because the caller will release both pointers.
    HRESULT STDMETHODCALLTYPE insertAdjacentElement(BSTR where, IHTMLElement* insertedElement,
                                                    IHTMLElement** inserted) override {
        (void)where;
        (void)insertedElement;
        (void)inserted;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE applyElement(IHTMLElement* apply, BSTR where, IHTMLElement** applied) override {
        (void)apply;
        (void)where;
        (void)applied;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE getAdjacentText(BSTR where, BSTR* text) override {
        (void)where;
        (void)text;
        return E_NOTIMPL;
    }
    // Hands back the replaced text in oldText, so an override has to copy the old text before it
    // changes the tree. If allocating that copy fails, it can still return without having changed
    // anything.
    HRESULT STDMETHODCALLTYPE replaceAdjacentText(BSTR where, BSTR newText, BSTR* oldText) override {
        (void)where;
        (void)newText;
        (void)oldText;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_canHaveChildren(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // No cookie is written, so after the failure a caller has nothing valid to pass to
    // removeBehavior. An override should give out cookies that are not 0, as ConnectionPoint does,
    // so that an initialised variable cannot be taken for a real one.
    HRESULT STDMETHODCALLTYPE addBehavior(BSTR bstrUrl, VARIANT* pvarFactory, LONG* pCookie) override {
        (void)bstrUrl;
        (void)pvarFactory;
        (void)pCookie;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE removeBehavior(LONG cookie, VARIANT_BOOL* pfResult) override {
        (void)cookie;
        (void)pfResult;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_runtimeStyle(IHTMLStyle** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_behaviorUrns(IDispatch** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_tagUrn(BSTR v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_tagUrn(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_onbeforeeditfocus(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_onbeforeeditfocus(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The numeric form of the state that get_readyState gives as a VARIANT. Both have to be
    // derived from one stored state, or a caller could see them disagree.
    HRESULT STDMETHODCALLTYPE get_readyStateValue(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Searches below this element alone, while the method of the same name in StubIHTMLDocument3
    // searches the whole document. The signatures match, so one search routine that takes a start
    // node can serve both.
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) override {
        (void)v;
        (void)pelColl;
        return E_NOTIMPL;
    }
};

// Describes a single event to its handler. Most of its members are read-only; returnValue,
// cancelBubble and keyCode can be set, and through them a handler answers. An implementation has
// to read these three back after the handler has run.
template<class I = IHTMLEventObj> struct StubIHTMLEventObj : I {
    HRESULT STDMETHODCALLTYPE get_srcElement(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The state of the modifier keys belongs to the moment of the event. An override should return
    // values saved when the event was made, since asking the keyboard later could give a different
    // answer.
    HRESULT STDMETHODCALLTYPE get_altKey(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_ctrlKey(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_shiftKey(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // Setting this to false cancels the default action, such as following a link, while
    // cancelBubble below stops the event from rising to the parents. One does not imply the other.
    // This value is a VARIANT and the other a VARIANT_BOOL, so an override has to check its type
    // and treat an empty variant as no answer.
    HRESULT STDMETHODCALLTYPE put_returnValue(VARIANT v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_returnValue(VARIANT* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_cancelBubble(VARIANT_BOOL v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_cancelBubble(VARIANT_BOOL* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_fromElement(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_toElement(IHTMLElement** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_keyCode(LONG v) override {
        (void)v;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_keyCode(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The buttons are bits that can be combined: 1 is the left one, 2 the right one and 4 the
    // middle one, so left and right together give 3. Callers should test a bit and not compare the
    // whole number.
    HRESULT STDMETHODCALLTYPE get_button(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The name comes without the prefix of the handler property: the handler set by put_onclick
    // sees the type click.
    HRESULT STDMETHODCALLTYPE get_type(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_qualifier(BSTR* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_reason(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_x(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_y(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The client, offset and screen pairs describe one point from different origins: the window's
    // client area, the source element and the screen. With a client area that starts at 500 on the
    // screen and an element at 100 in it, a clientX of 130 goes with an offsetX of 30 and a
    // screenX of 630.
    HRESULT STDMETHODCALLTYPE get_clientX(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_clientY(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_offsetX(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_offsetY(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_screenX(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_screenY(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_srcFilter(IDispatch** p) override {
        (void)p;
        return E_NOTIMPL;
    }
};

// Base for the lists that the document and its elements hand out. A caller walks such a list with
// get_length and item or through the enumerator, so a collection class needs at least the first
// two to be of use.
template<class I = IHTMLElementCollection> struct StubIHTMLElementCollection : I {
    HRESULT STDMETHODCALLTYPE toString(BSTR* String) override {
        (void)String;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE put_length(LONG v) override {
        (void)v;
        return E_NOTIMPL;
    }
    // Valid positions run from 0 to the length less 1. The stub does not write p, so a loop whose
    // bound was not initialised would run an arbitrary number of times if the result is not
    // tested.
    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The double underscore is right: the property itself is called _newEnum, and get_ is put in
    // front of it. It gives an IUnknown, which a caller asks for IEnumVARIANT; script uses it for
    // loops over the collection.
    HRESULT STDMETHODCALLTYPE get__newEnum(IUnknown** p) override {
        (void)p;
        return E_NOTIMPL;
    }
    // The first argument may be a name or a number, so an override has to look at its type. The
    // second is an index that picks one of several elements with the same name. Numbers can arrive
    // as VT_I2 or VT_I4 depending on the caller, so converting with VariantChangeType is better
    // than testing for one type.
    HRESULT STDMETHODCALLTYPE item(VARIANT name, VARIANT index, IDispatch** pdisp) override {
        (void)name;
        (void)index;
        (void)pdisp;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE tags(VARIANT tagName, IDispatch** pdisp) override {
        (void)tagName;
        (void)pdisp;
        return E_NOTIMPL;
    }
};

// IOleObject derives from IUnknown directly, so this base adds no IDispatch to a class, in
// contrast to the other stubs. Browser inherits it beside StubIWebBrowser2, and its one set of
// AddRef, Release and QueryInterface serves both.
template<class I = IOleObject> struct StubIOleObject : I {
    // Overridden in Browser. A host passes null to take its site back, so an override has to
    // accept null, release the site it held and drop what it obtained from that site. The new site
    // should be AddRef'd before the old one is released, in case the two are the same object.
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override {
        (void)pClientSite;
        return E_NOTIMPL;
    }
    // Browser overrides this as well. The caller receives a reference of its own, so an override
    // has to AddRef the site and has to write null when there is none.
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override {
        (void)ppClientSite;
        return E_NOTIMPL;
    }
    // The names are for window titles and are just advice to the object. Browser leaves the call
    // to the stub, so a host should not give up when it fails.
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) override {
        (void)szContainerApp;
        (void)szContainerObj;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override {
        (void)dwSaveOption;
        return E_NOTIMPL;
    }
    // Browser is not linked from compound documents and overrides neither of the moniker methods.
    // ppmk stays unwritten, so there is no moniker to release.
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) override {
        (void)dwWhichMoniker;
        (void)pmk;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override {
        (void)dwAssign;
        (void)dwWhichMoniker;
        (void)ppmk;
        return E_NOTIMPL;
    }
    // WINBOOL is the toolchain's name for the Win32 BOOL, an int where true is 1. It must not be
    // confused with VARIANT_BOOL, a short where true is -1, which the other interfaces here use.
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* pDataObject, WINBOOL fCreation, DWORD dwReserved) override {
        (void)pDataObject;
        (void)fCreation;
        (void)dwReserved;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) override {
        (void)dwReserved;
        (void)ppDataObject;
        return E_NOTIMPL;
    }
    // Containers usually activate an embedded object with this call. Browser does not override it:
    // its window is made by Create, which takes the parent, the rectangle and the site, so a host
    // has to call that instead of sending a verb.
    HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                                     LPCRECT lprcPosRect) override {
        (void)iVerb;
        (void)lpmsg;
        (void)pActiveSite;
        (void)lindex;
        (void)hwndParent;
        (void)lprcPosRect;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override {
        (void)ppEnumOleVerb;
        return E_NOTIMPL;
    }
    // An object without cached views of linked data has nothing to bring up to date, so both
    // methods can stay with the stub.
    HRESULT STDMETHODCALLTYPE Update() override { return E_NOTIMPL; }
    // The regular answers are S_OK and S_FALSE, and both count as success. A caller that wants a
    // yes has to compare with S_OK; testing with SUCCEEDED would take S_FALSE for a yes.
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override {
        (void)pClsid;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override {
        (void)dwFormOfType;
        (void)pszUserType;
        return E_NOTIMPL;
    }
    // Extents are in hundredths of a millimetre and not in pixels: at 96 dots per inch 96 pixels
    // are 2540 units. Browser overrides neither SetExtent nor GetExtent, so a container cannot
    // size it this way and has to resize the window.
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override {
        (void)dwDrawAspect;
        (void)psizel;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override {
        (void)dwDrawAspect;
        (void)psizel;
        return E_NOTIMPL;
    }
    // Not to be mixed up with Advise of ConnectionPoint. This one takes an IAdviseSink for changes
    // of the embedded object, while the control's events go to sinks connected through
    // FindConnectionPoint. The cookies of the two have nothing to do with each other.
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override {
        (void)pAdvSink;
        (void)pdwConnection;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) override {
        (void)dwConnection;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) override {
        (void)ppenumAdvise;
        return E_NOTIMPL;
    }
    // A container asks for these flags to learn how to treat the object. pdwStatus is not written,
    // so after the failure it should assume no flags and not read the variable.
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override {
        (void)dwAspect;
        (void)pdwStatus;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pLogpal) override {
        (void)pLogpal;
        return E_NOTIMPL;
    }
};
