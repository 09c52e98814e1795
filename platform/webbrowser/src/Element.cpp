/*
 * Exposes nodes of a parsed tree to COM callers as elements, element collections and event
 * objects. A wrapper keeps a reference on its document and shares ownership of the tree, so its
 * raw node pointers stay usable as long as the wrapper lives. Getters that read a node's box first
 * ask the document for an up-to-date layout, because layout is what fills the box. Setting an
 * attribute runs the other way: the node changes first, then the document is told that its earlier
 * results no longer hold.
 */
#include <algorithm>
#include <cwctype>
#include "Browser.h"

namespace wb {

// ---- elements ----

Element::Element(Document* document, std::shared_ptr<Tree> tree, Node* node)
    : m_document(document), m_tree(std::move(tree)), m_node(node) {
    m_document->AddRef();
}

Element::~Element() { m_document->Release(); }

// A null node gives a null interface, which is how the root's missing parent is reported. Two
// calls for one node make two objects, so compare m_node and not interface pointers, as contains
// does. The const_cast is needed because lookups hand in const nodes while setAttribute writes
// through m_node.
IHTMLElement* Element::Wrap(Document* document, const std::shared_ptr<Tree>& tree, const Node* node) {
    return node ? static_cast<StubIHTMLElement<>*>(new Element(document, tree, const_cast<Node*>(node))) : nullptr;
}

HRESULT Element::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    // COM identity asks that IUnknown yield the same pointer on every query, so these three
    // requests all go through one fixed base.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElement)
        *out = static_cast<StubIHTMLElement<>*>(this);
    else if (riid == IID_IHTMLElement2) *out = static_cast<StubIHTMLElement2<>*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT Element::setAttribute(BSTR name, VARIANT value, LONG) {
    VARIANT text;
    ::VariantInit(&text);
    // A value of another type is stored as its text, so the number 5 becomes "5". When the
    // conversion fails, the node is still unchanged.
    if (FAILED(::VariantChangeType(&text, &value, 0, VT_BSTR))) return E_INVALIDARG;
    m_node->SetAttr(FromBstr(name), FromBstr(text.bstrVal));
    ::VariantClear(&text);
    m_document->Invalidate();
    return S_OK;
}

HRESULT Element::getAttribute(BSTR name, LONG, VARIANT* value) {
    if (!value) return E_POINTER;
    ::VariantInit(value);
    std::wstring key = FromBstr(name);
    // Folds the name so that "ID" and "id" find the same attribute; the fixed names looked up
    // elsewhere here are lower case too.
    for (auto& c : key) c = static_cast<wchar_t>(towlower(c));
    const std::wstring* a = m_node->Attr(key.c_str());
    if (!a) {
        // A missing attribute succeeds with VT_NULL. One that is present but empty gives VT_BSTR,
        // so the caller can tell them apart.
        value->vt = VT_NULL;
        return S_OK;
    }
    value->vt = VT_BSTR;
    return ToBstr(*a, &value->bstrVal);
}

HRESULT Element::get_className(BSTR* p) {
    // Unlike getAttribute, a missing class comes back as an empty string and not as null.
    const std::wstring* a = m_node->Attr(L"class");
    return ToBstr(a ? *a : L"", p);
}

HRESULT Element::get_id(BSTR* p) {
    const std::wstring* a = m_node->Attr(L"id");
    return ToBstr(a ? *a : L"", p);
}

HRESULT Element::get_tagName(BSTR* p) {
    // Works on a copy, so a node tagged "div" reports "DIV" while the tree keeps its own spelling.
    std::wstring upper = m_node->tag;
    for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));
    return ToBstr(upper, p);
}

HRESULT Element::get_parentElement(IHTMLElement** p) {
    if (!p) return E_POINTER;
    *p = Element::Wrap(m_document, m_tree, m_node->parent);
    return S_OK;
}

HRESULT Element::get_offsetLeft(LONG* p) {
    // The box holds document coordinates, so this is the distance from the page's left edge and
    // not from the parent.
    m_document->EnsureLayout(-1);
    *p = m_node->box.left;
    return S_OK;
}
HRESULT Element::get_offsetTop(LONG* p) {
    m_document->EnsureLayout(-1);
    *p = m_node->box.top;
    return S_OK;
}
HRESULT Element::get_offsetWidth(LONG* p) {
    // The box includes padding and borders but no margins. For an inline element it is the union
    // of its text runs and pictures.
    m_document->EnsureLayout(-1);
    *p = m_node->box.right - m_node->box.left;
    return S_OK;
}
HRESULT Element::get_offsetHeight(LONG* p) {
    m_document->EnsureLayout(-1);
    *p = m_node->box.bottom - m_node->box.top;
    return S_OK;
}

HRESULT Element::get_innerText(BSTR* p) { return ToBstr(Tree::InnerText(m_node), p); }

HRESULT Element::get_document(IDispatch** p) {
    if (!p) return E_POINTER;
    return m_document->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(p));
}

HRESULT Element::get_children(IDispatch** p) {
    if (!p) return E_POINTER;
    // Text nodes are left out, so an element that holds only text gives an empty collection, not
    // null.
    std::vector<Node*> elements;
    for (Node* c : m_node->children)
        if (!c->isText) elements.push_back(c);
    *p = new ElementCollection(m_document, m_tree, std::move(elements));
    return S_OK;
}

HRESULT Element::contains(IHTMLElement* child, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    auto* other = dynamic_cast<Element*>(static_cast<StubIHTMLElement<>*>(child));
    // Climbs from the other node to the root, so an element contains itself. A null child leaves
    // nothing to climb from and the answer stays false.
    for (const Node* n = other ? other->m_node : nullptr; n; n = n->parent)
        if (n == m_node) *result = VARIANT_TRUE;
    return S_OK;
}

// The root and the body scroll with the window; other boxes do not scroll.
HRESULT Element::get_scrollLeft(LONG* p) {
    bool page = m_node->Is(L"html") || m_node->Is(L"body");
    *p = page ? m_document->scroll.x : 0;
    return S_OK;
}

HRESULT Element::get_scrollTop(LONG* p) {
    bool page = m_node->Is(L"html") || m_node->Is(L"body");
    *p = page ? m_document->scroll.y : 0;
    return S_OK;
}

HRESULT Element::get_scrollWidth(LONG* p) {
    Layout* layout = m_document->EnsureLayout(-1);
    // Html and body answer for the whole page, which can be wider than the window: an item ending
    // at 950 in an 800 wide viewport gives 950. Other elements answer with their box.
    bool page = m_node->Is(L"html") || m_node->Is(L"body");
    *p = page && layout ? layout->Width() : m_node->box.right - m_node->box.left;
    return S_OK;
}

HRESULT Element::get_scrollHeight(LONG* p) {
    Layout* layout = m_document->EnsureLayout(-1);
    bool page = m_node->Is(L"html") || m_node->Is(L"body");
    *p = page && layout ? layout->Height() : m_node->box.bottom - m_node->box.top;
    return S_OK;
}

HRESULT Element::get_clientLeft(LONG* p) {
    *p = m_node->style.border[Left];
    return S_OK;
}
HRESULT Element::get_clientTop(LONG* p) {
    *p = m_node->style.border[Top];
    return S_OK;
}

HRESULT Element::get_clientWidth(LONG* p) {
    Layout* layout = m_document->EnsureLayout(-1);
    // Only html reports the viewport. For other boxes padding counts and borders do not: 200 wide
    // with 1 pixel borders gives 198.
    bool page = m_node->Is(L"html");
    *p = page && layout
             ? layout->ViewportWidth()
             : m_node->box.right - m_node->box.left - m_node->style.border[Left] - m_node->style.border[Right];
    return S_OK;
}

HRESULT Element::get_clientHeight(LONG* p) {
    m_document->EnsureLayout(-1);
    *p = m_node->box.bottom - m_node->box.top - m_node->style.border[Top] - m_node->style.border[Bottom];
    return S_OK;
}

// ---- collections ----

ElementCollection::ElementCollection(Document* document, std::shared_ptr<Tree> tree, std::vector<Node*> nodes)
    : m_document(document), m_tree(std::move(tree)), m_nodes(std::move(nodes)) {
    // The node list is a snapshot: elements added to the tree later do not show up in this
    // collection.
    m_document->AddRef();
}

ElementCollection::~ElementCollection() { m_document->Release(); }

HRESULT ElementCollection::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLElementCollection) {
        *out = static_cast<IHTMLElementCollection*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT ElementCollection::get_length(LONG* p) {
    if (!p) return E_POINTER;
    *p = LONG(m_nodes.size());
    return S_OK;
}

HRESULT ElementCollection::item(VARIANT name, VARIANT, IDispatch** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    const Node* found = nullptr;
    VARIANT number;
    ::VariantInit(&number);
    // A string is matched against id and name, and the first node in list order wins. The string
    // "2" is therefore a name, while the number 2 is an index.
    if (name.vt == VT_BSTR) {
        std::wstring key = FromBstr(name.bstrVal);
        for (const Node* n : m_nodes) {
            const std::wstring* id = n->Attr(L"id");
            const std::wstring* nm = n->Attr(L"name");
            if ((id && *id == key) || (nm && *nm == key)) {
                found = n;
                break;
            }
        }
    } else if (SUCCEEDED(::VariantChangeType(&number, &name, 0, VT_I4))) {
        if (number.lVal >= 0 && size_t(number.lVal) < m_nodes.size()) found = m_nodes[number.lVal];
    } else return E_INVALIDARG;
    // No match is a success with a null result, already set above. With three nodes, the indices 3
    // and -1 both end here.
    if (!found) return S_OK;
    *result = Element::Wrap(m_document, m_tree, found);
    return S_OK;
}

// ---- event objects ----

EventObj::EventObj(IHTMLElement* source, const wchar_t* type, POINT client)
    : m_source(source), m_type(type), m_client(client) {
    if (m_source) m_source->AddRef();
    ::VariantInit(&m_returnValue);
}

EventObj::~EventObj() {
    if (m_source) m_source->Release();
    ::VariantClear(&m_returnValue);
}

HRESULT EventObj::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLEventObj) {
        *out = static_cast<IHTMLEventObj*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT EventObj::get_srcElement(IHTMLElement** p) {
    if (!p) return E_POINTER;
    *p = m_source;
    // The caller gets a reference of its own to release; an event without a source succeeds with
    // null.
    if (m_source) m_source->AddRef();
    return S_OK;
}

HRESULT EventObj::get_type(BSTR* p) { return ToBstr(m_type, p); }

HRESULT EventObj::get_returnValue(VARIANT* p) {
    if (!p) return E_POINTER;
    ::VariantInit(p);
    return ::VariantCopy(p, &m_returnValue);
}

// VariantCopy frees the old value before it copies, so repeated calls do not pile up strings, and
// the caller still owns v.
HRESULT EventObj::put_returnValue(VARIANT v) { return ::VariantCopy(&m_returnValue, &v); }

HRESULT EventObj::put_cancelBubble(VARIANT_BOOL v) {
    m_cancelBubble = v;
    return S_OK;
}
HRESULT EventObj::get_cancelBubble(VARIANT_BOOL* p) {
    *p = m_cancelBubble;
    return S_OK;
}
HRESULT EventObj::get_clientX(LONG* p) {
    *p = m_client.x;
    return S_OK;
}
HRESULT EventObj::get_clientY(LONG* p) {
    *p = m_client.y;
    return S_OK;
}
// A negative GetKeyState means the key is down. The state is read when the handler asks, not
// stored when the event is made.
HRESULT EventObj::get_shiftKey(VARIANT_BOOL* p) {
    *p = ::GetKeyState(VK_SHIFT) < 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT EventObj::get_ctrlKey(VARIANT_BOOL* p) {
    *p = ::GetKeyState(VK_CONTROL) < 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT EventObj::get_altKey(VARIANT_BOOL* p) {
    *p = ::GetKeyState(VK_MENU) < 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// A handler stops the default action by setting a return value that converts to false, such as 0.
// Values that are unset, null or not convertible leave the action allowed.
bool EventObj::DefaultAllowed() const {
    VARIANT b;
    ::VariantInit(&b);
    if (m_returnValue.vt == VT_EMPTY || m_returnValue.vt == VT_NULL) return true;
    if (FAILED(::VariantChangeType(&b, const_cast<VARIANT*>(&m_returnValue), 0, VT_BOOL))) return true;
    return b.boolVal != VARIANT_FALSE;
}

}  // namespace wb
