/*
 * Declares the objects through which a host reads and drives a loaded page. Document is the
 * centre: it holds the parsed tree, the layout, the selection and the state of loading, which
 * starts with Load or BeginBytes and moves on through Continue. Element and ElementCollection are
 * views on nodes and share ownership of the tree with it. EventObj carries one event to the
 * handlers and their verdict back.
 */
#pragma once
// The control's COM objects: the browser, its document, elements, event objects and collections.
#include <windows.h>
#include <mshtmhst.h>
#include <memory>
#include <string>
#include "ComBase.h"
#include "ComStubs.h"
#include "Layout.h"

namespace wb {

class Browser;
class Document;

// Both bases lead to IDispatch and IUnknown, so a plain cast to either is ambiguous and must go
// through one chosen base. COM also requires QueryInterface to return the same IUnknown pointer
// every time. Members not overridden here are left to the stub bases.
class Element final : public StubIHTMLElement<>, public StubIHTMLElement2<> {
public:
    Element(Document* document, std::shared_ptr<Tree> tree, Node* node);
    ~Element();
    // Takes a const node, as layout code hands them out, while the constructor and GetNode work
    // with a mutable one.
    static IHTMLElement* Wrap(Document* document, const std::shared_ptr<Tree>& tree, const Node* node);
    Node* GetNode() const { return m_node; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    WB_REFCOUNT
    WB_NO_TYPEINFO

    // IHTMLElement
    HRESULT STDMETHODCALLTYPE setAttribute(BSTR name, VARIANT value, LONG flags) override;
    HRESULT STDMETHODCALLTYPE getAttribute(BSTR name, LONG flags, VARIANT* value) override;
    // By COM convention a returned BSTR belongs to the caller, who frees it with SysFreeString, so
    // each call has to hand out a fresh string.
    HRESULT STDMETHODCALLTYPE get_className(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_id(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_tagName(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_parentElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_offsetLeft(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_offsetTop(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_offsetWidth(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_offsetHeight(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_innerText(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_document(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE get_children(IDispatch** p) override;
    HRESULT STDMETHODCALLTYPE contains(IHTMLElement* child, VARIANT_BOOL* result) override;
    // IHTMLElement2
    HRESULT STDMETHODCALLTYPE get_scrollLeft(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_scrollTop(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_scrollWidth(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_scrollHeight(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_clientLeft(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_clientTop(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_clientWidth(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_clientHeight(LONG* p) override;

private:
    Document* m_document;
    // Shared ownership keeps the tree alive for as long as a script or host holds this element,
    // even if the document has moved on to another tree. m_node is a bare pointer and relies on
    // it.
    std::shared_ptr<Tree> m_tree;
    Node* m_node;
};

// Works from a list of nodes handed over at construction, with the shared tree held beside it for
// the same reason as in Element.
class ElementCollection final : public StubIHTMLElementCollection<> {
public:
    ElementCollection(Document* document, std::shared_ptr<Tree> tree, std::vector<Node*> nodes);
    ~ElementCollection();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    WB_REFCOUNT
    WB_NO_TYPEINFO
    HRESULT STDMETHODCALLTYPE get_length(LONG* p) override;
    // Both arguments arrive as VARIANTs, so the type tag has to be checked before a value is read.
    HRESULT STDMETHODCALLTYPE item(VARIANT name, VARIANT index, IDispatch** result) override;

private:
    Document* m_document;
    std::shared_ptr<Tree> m_tree;
    std::vector<Node*> m_nodes;
};

class EventObj final : public StubIHTMLEventObj<> {
public:
    EventObj(IHTMLElement* source, const wchar_t* type, POINT client);
    ~EventObj();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    WB_REFCOUNT
    WB_NO_TYPEINFO
    HRESULT STDMETHODCALLTYPE get_srcElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_type(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_returnValue(VARIANT* p) override;
    HRESULT STDMETHODCALLTYPE put_returnValue(VARIANT v) override;
    HRESULT STDMETHODCALLTYPE put_cancelBubble(VARIANT_BOOL v) override;
    HRESULT STDMETHODCALLTYPE get_cancelBubble(VARIANT_BOOL* p) override;
    HRESULT STDMETHODCALLTYPE get_clientX(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_clientY(LONG* p) override;
    HRESULT STDMETHODCALLTYPE get_shiftKey(VARIANT_BOOL* p) override;
    HRESULT STDMETHODCALLTYPE get_ctrlKey(VARIANT_BOOL* p) override;
    HRESULT STDMETHODCALLTYPE get_altKey(VARIANT_BOOL* p) override;
    // False when a handler set the return value to false: the default action is cancelled.
    bool DefaultAllowed() const;

private:
    // A bare COM pointer: a reference taken on it must be released by hand in the destructor.
    IHTMLElement* m_source;
    std::wstring m_type;
    POINT m_client;
    // VARIANT has no constructor or destructor of its own. It needs VariantInit before first use
    // and VariantClear before it is dropped, or a string or object stored by a handler leaks.
    VARIANT m_returnValue;
    // VARIANT_TRUE is -1, not 1, so compare against VARIANT_FALSE rather than testing for 1.
    VARIANT_BOOL m_cancelBubble = VARIANT_FALSE;
};

// One object behind several interfaces, all sharing a single reference count. As with Element,
// IUnknown and IDispatch are reachable by more than one base, so casts to them must name the path.
class Document final : public StubIHTMLDocument2<>,
                       public StubIHTMLDocument3<>,
                       public IPersistStreamInit,
                       public IOleCommandTarget,
                       public IConnectionPointContainer {
public:
    Document(Browser* browser, std::wstring url);
    ~Document();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    // The count starts at 1, so whoever creates the document already owns a reference and must
    // release it without a prior AddRef.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    WB_NO_TYPEINFO

    // IHTMLDocument2
    HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE get_all(IHTMLElementCollection** p) override;
    HRESULT STDMETHODCALLTYPE get_readyState(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE get_title(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE put_bgColor(VARIANT v) override;
    HRESULT STDMETHODCALLTYPE get_bgColor(VARIANT* p) override;
    HRESULT STDMETHODCALLTYPE put_fgColor(VARIANT v) override;
    HRESULT STDMETHODCALLTYPE get_fgColor(VARIANT* p) override;
    HRESULT STDMETHODCALLTYPE put_linkColor(VARIANT v) override;
    HRESULT STDMETHODCALLTYPE get_linkColor(VARIANT* p) override;
    HRESULT STDMETHODCALLTYPE put_vlinkColor(VARIANT v) override;
    HRESULT STDMETHODCALLTYPE get_vlinkColor(VARIANT* p) override;
    HRESULT STDMETHODCALLTYPE get_URL(BSTR* p) override;
    HRESULT STDMETHODCALLTYPE write(SAFEARRAY* psarray) override;
    HRESULT STDMETHODCALLTYPE writeln(SAFEARRAY* psarray) override;
    HRESULT STDMETHODCALLTYPE open(BSTR url, VARIANT name, VARIANT features, VARIANT replace,
                                   IDispatch** result) override;
    HRESULT STDMETHODCALLTYPE close() override;
    HRESULT STDMETHODCALLTYPE elementFromPoint(LONG x, LONG y, IHTMLElement** result) override;
    HRESULT STDMETHODCALLTYPE execCommand(BSTR cmd, VARIANT_BOOL showUI, VARIANT value, VARIANT_BOOL* result) override;
    HRESULT STDMETHODCALLTYPE toString(BSTR* String) override;
    // IHTMLDocument3
    HRESULT STDMETHODCALLTYPE get_documentElement(IHTMLElement** p) override;
    HRESULT STDMETHODCALLTYPE getElementById(BSTR v, IHTMLElement** pel) override;
    HRESULT STDMETHODCALLTYPE getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) override;
    // IPersistStreamInit
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override;
    // S_FALSE means unchanged, so a host has no reason to call Save, which is not implemented. It
    // is also a success code, so SUCCEEDED cannot tell it from S_OK.
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM stream) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitNew() override;
    // IOleCommandTarget
    HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* group, ULONG count, OLECMD cmds[], OLECMDTEXT* text) override;
    // Command ids have meaning only within their group; a null group stands for the standard OLE
    // commands.
    HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in, VARIANT* out) override;
    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** out) override;

    // ---- engine side, used by the browser and its window ----
    READYSTATE State() const { return m_state; }
    const std::wstring& Url() const { return m_url; }
    // Starts loading bytes already read (a file, about:blank); completes on the browser's next turn.
    void BeginBytes(std::string bytes, std::wstring baseFolder);
    // Reads on from the stream; completes the document when it ends. Returns true when done.
    bool Continue();
    // References held by a host can outlive the browser. After this call m_browser is null, so
    // code that uses it has to check first.
    void Detach() { m_browser = nullptr; }
    // The layout for a viewport this wide, brought up to date.
    Layout* EnsureLayout(int width);
    // Returns a reference to the document's own pointer; copy it to keep the tree alive
    // independently of the document.
    const std::shared_ptr<Tree>& GetTree() const { return m_tree; }
    void Invalidate();

    // Selection, in layout text positions.
    int selAnchor = 0;
    int selCaret = 0;
    POINT scroll = {0, 0};
    std::wstring SelectedText();
    void SelectAllText();
    HRESULT CopySelection();

    // Handlers may cancel the default action, so the answer comes back through allowDefault;
    // EventObj::DefaultAllowed holds the same verdict for a single event.
    void FireClick(const Node* target, POINT client, bool* allowDefault);
    void FireScroll();

private:
    // Takes raw bytes rather than text, so the character encoding has to be settled in here.
    void Parse(const std::string& bytes);
    void Complete();

    // Only the count is atomic. The other members have no lock, so calls that touch them belong on
    // one thread.
    std::atomic<ULONG> m_refs{1};
    // Not owned, and null once Detach has run.
    Browser* m_browser;
    std::wstring m_url;
    std::wstring m_base;
    READYSTATE m_state = READYSTATE_UNINITIALIZED;
    // Members are destroyed in reverse order, so the layout below goes before this reference to
    // the tree. Keep that order, as layout works on the tree's nodes.
    std::shared_ptr<Tree> m_tree;
    std::unique_ptr<Layout> m_layout;
    Images m_images;
    // Both flags start true, so nothing counts as up to date before the first pass over styles and
    // layout.
    bool m_stylesDirty = true;
    bool m_layoutDirty = true;
    // Null while no stream is attached. It is a bare COM pointer, so its reference has to be
    // released by hand.
    IStream* m_stream = nullptr;
    std::string m_bytes;
    std::wstring m_written;  // text of document.write since open
    bool m_writing = false;
    ConnectionPoint m_events;
};

}  // namespace wb
