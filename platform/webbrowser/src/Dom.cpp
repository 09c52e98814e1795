/*
 * Turns HTML bytes into the node tree that styling and layout work on. Tree::Parse converts the
 * input to UTF-8 and runs libxml2's HTML parser, whose callbacks reach a Builder through the
 * parser context and add nodes as elements and texts arrive. Finish then makes sure of an html
 * root and a body, and gathers title and style text in one walk. Lookups walk the finished tree in
 * document order. Nodes belong to the tree, so pointers to them are valid only while it lives.
 */
#include "Dom.h"
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <cwctype>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace wb {
namespace {

std::wstring Widen(const xmlChar* text, int length) {
    if (!text || length <= 0) return {};
    const char* s = reinterpret_cast<const char*>(text);
    // Most of a page is ASCII: widen it directly.
    int ascii = 0;
    while (ascii < length && text[ascii] < 0x80) ++ascii;
    // Below 0x80 a UTF-8 byte equals its UTF-16 unit, so copying is enough; one higher byte sends
    // the whole text through the full conversion.
    if (ascii == length) return std::wstring(text, text + length);
    int wide = ::MultiByteToWideChar(CP_UTF8, 0, s, length, nullptr, 0);
    std::wstring out(wide, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s, length, &out[0], wide);
    return out;
}

// The parser passes null for an attribute written without a value, which becomes an empty string
// here.
std::wstring Widen(const xmlChar* text) {
    return text ? Widen(text, static_cast<int>(strlen(reinterpret_cast<const char*>(text)))) : std::wstring();
}

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(towlower(c));
    return s;
}

// HTML bytes as the parser wants them: UTF-8, or UTF-16 with its mark turned into UTF-8.
std::string AsUtf8(const std::string& bytes) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const wchar_t* w = reinterpret_cast<const wchar_t*>(bytes.data() + 2);
        // The two mark bytes are left out and an odd last byte is dropped: 7 bytes give (7 - 2) /
        // 2 = 2 units.
        int count = static_cast<int>((bytes.size() - 2) / 2);
        int size = ::WideCharToMultiByte(CP_UTF8, 0, w, count, nullptr, 0, nullptr, nullptr);
        std::string out(size, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, w, count, &out[0], size, nullptr, nullptr);
        return out;
    }
    return bytes;
}

// Builds the tree straight from the parser's callbacks, so the parser keeps no tree of its own.
class Builder {
public:
    explicit Builder(Tree* tree) : m_tree(tree) {}

    Node* Root() const { return m_root; }

    static void StartElement(void* ctx, const xmlChar* name, const xmlChar** atts) {
        auto* b = static_cast<Builder*>(static_cast<htmlParserCtxtPtr>(ctx)->_private);
        // Elements nested deeper than any page needs are dropped (their texts stay), so that the recursive
        // style and layout steps keep to a bounded stack.
        if (b->m_depth >= kMaxDepth) {
            // Dropped starts are counted so that their ends can be matched: of 402 nested elements
            // the last two are skipped, and the first two end events only bring the count back to
            // 0.
            ++b->m_skipped;
            return;
        }
        ++b->m_depth;
        Node* node = b->m_tree->NewNode();
        node->tag = b->Name(name);
        // The list alternates names and values, ends with a null name, and is itself null when
        // there are no attributes.
        for (const xmlChar** a = atts; a && a[0]; a += 2) node->attrs.emplace_back(b->Name(a[0]), Widen(a[1]));
        // No element is current before the first one or after the root has closed. Later elements
        // then go under the root, which keeps the tree single-rooted.
        Node* parent = b->m_current ? b->m_current : b->m_root;
        if (parent) {
            node->parent = parent;
            parent->children.push_back(node);
        } else b->m_root = node;
        b->m_current = node;
    }

    static void EndElement(void* ctx, const xmlChar*) {
        auto* b = static_cast<Builder*>(static_cast<htmlParserCtxtPtr>(ctx)->_private);
        // Dropped elements are the innermost, so their ends come first. Moving m_current for them
        // would put later content at too high a level.
        if (b->m_skipped > 0) {
            --b->m_skipped;
            return;
        }
        if (b->m_current) {
            b->m_current = b->m_current->parent;
            --b->m_depth;
        }
    }

    static void Characters(void* ctx, const xmlChar* text, int length) {
        auto* b = static_cast<Builder*>(static_cast<htmlParserCtxtPtr>(ctx)->_private);
        Node* parent = b->m_current ? b->m_current : b->m_root;
        // Text inside a dropped element goes to the deepest one kept; text before the first
        // element has no parent and is discarded.
        if (parent && length > 0) b->AddText(parent, Widen(text, length));
    }

private:
    // The parser keeps each name once, so names are converted once per document.
    const std::wstring& Name(const xmlChar* name) {
        // The key is the name's address, not its characters. The returned reference survives later
        // insertions, as unordered_map does not move its elements.
        auto it = m_names.find(name);
        if (it == m_names.end()) it = m_names.emplace(name, Lower(Widen(name))).first;
        return it->second;
    }

    void AddText(Node* parent, std::wstring text) {
        // One run of text can arrive in several calls; joining them keeps it a single node.
        if (!parent->children.empty() && parent->children.back()->isText) {
            parent->children.back()->text += text;
            return;
        }
        Node* t = m_tree->NewNode();
        t->isText = true;
        t->parent = parent;
        t->text = std::move(text);
        parent->children.push_back(t);
    }

    static const int kMaxDepth = 400;

    Tree* m_tree;
    int m_depth = 0;
    int m_skipped = 0;
    Node* m_root = nullptr;
    Node* m_current = nullptr;
    std::unordered_map<const xmlChar*, std::wstring> m_names;
};

// Visits a node before its children, which gives document order. The recursion is as deep as the
// tree, which kMaxDepth keeps bounded.
void Walk(Node* node, const std::function<void(Node*)>& visit) {
    visit(node);
    for (Node* c : node->children) Walk(c, visit);
}

Node* FindChild(Node* parent, const wchar_t* tag) {
    for (Node* c : parent->children)
        if (c->Is(tag)) return c;
    return nullptr;
}

}  // namespace

// The comparison is exact, so name must be in lower case. The pointer leads into attrs and may
// dangle once SetAttr adds an entry.
const std::wstring* Node::Attr(const wchar_t* name) const {
    for (const auto& a : attrs)
        if (a.first == name) return &a.second;
    return nullptr;
}

void Node::SetAttr(const std::wstring& name, const std::wstring& value) {
    // Lowering the name lets bgColor replace an existing bgcolor instead of adding a second entry.
    std::wstring key = Lower(name);
    for (auto& a : attrs)
        if (a.first == key) {
            a.second = value;
            return;
        }
    attrs.emplace_back(key, value);
}

std::shared_ptr<Tree> Tree::Parse(const std::string& bytes) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    auto tree = std::make_shared<Tree>();
    std::string utf8 = AsUtf8(bytes);
    // No network and no error output; the parser recovers whatever the markup is.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    // With empty input, or if no context can be made, the root stays null and Finish builds a bare
    // document.
    if (!utf8.empty()) {
        Builder builder(tree.get());
        htmlParserCtxtPtr ctxt = htmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size()));
        if (ctxt) {
            htmlCtxtUseOptions(ctxt, options);
            xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
            // Events without a callback set here are ignored; comments, for one, leave no node.
            xmlSAXHandler sax = {};
            sax.startElement = Builder::StartElement;
            sax.endElement = Builder::EndElement;
            sax.characters = Builder::Characters;
            sax.cdataBlock = Builder::Characters;
            sax.ignorableWhitespace = Builder::Characters;
            sax.initialized = 1;
            // Freeing the context also frees its handler, and sax is a local, so the original must
            // be put back before that.
            xmlSAXHandlerPtr original = ctxt->sax;
            ctxt->sax = &sax;
            ctxt->_private = &builder;
            htmlParseDocument(ctxt);
            ctxt->sax = original;
            // Freeing the context does not free a document attached to it, so that is done
            // separately.
            if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
            ctxt->myDoc = nullptr;
            htmlFreeParserCtxt(ctxt);
        }
        tree->m_root = builder.Root();
    }
    tree->Finish();
    return tree;
}

// Every document has html, head and body, whatever the markup held.
void Tree::Finish() {
    if (!m_root || m_root->tag != L"html") {
        Node* html = NewNode();
        html->tag = L"html";
        if (m_root) {
            m_root->parent = html;
            html->children.push_back(m_root);
        }
        m_root = html;
    }
    m_body = FindChild(m_root, L"body");
    // A frameset page has no body, so the frameset takes its place; failing both, an empty body is
    // added and m_body is never null.
    if (!m_body) m_body = FindChild(m_root, L"frameset");
    if (!m_body) {
        m_body = NewNode();
        m_body->tag = L"body";
        m_body->parent = m_root;
        m_root->children.push_back(m_body);
    }
    Walk(m_root, [this](Node* n) {
        // Style text is read from the child nodes because InnerText returns nothing for a style
        // element.
        if (n->Is(L"style"))
            for (Node* c : n->children)
                if (c->isText) m_styleText += c->text + L"\n";
        // The first title with any text wins; an empty one leaves room for a later one.
        if (n->Is(L"title") && m_title.empty()) m_title = InnerText(n);
    });
}

Node* Tree::ElementById(const std::wstring& id) const {
    Node* found = nullptr;
    Walk(m_root, [&](Node* n) {
        // Walk cannot stop early, so after a match the other nodes are passed without a lookup.
        // Among duplicate ids the first in document order wins.
        const std::wstring* a = found ? nullptr : n->Attr(L"id");
        if (a && *a == id) found = n;
    });
    return found;
}

// Appends to out without clearing it.
void Tree::ElementsByTag(const std::wstring& tag, std::vector<Node*>* out) const {
    std::wstring key = Lower(tag);
    Walk(m_root, [&](Node* n) {
        if (!n->isText && (key == L"*" || n->tag == key)) out->push_back(n);
    });
}

std::wstring Tree::InnerText(const Node* node) {
    if (node->isText) return node->text;
    std::wstring out;
    // Script and style contents are not readable page text, so they count as empty even when asked
    // for directly.
    if (node->Is(L"script") || node->Is(L"style")) return out;
    for (const Node* c : node->children) out += InnerText(c);
    return out;
}

}  // namespace wb
