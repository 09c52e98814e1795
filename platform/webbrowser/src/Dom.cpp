#include "Dom.h"
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <cwctype>
#include <functional>
#include <mutex>

namespace wb {
namespace {

std::wstring Widen(const xmlChar* text)
{
    if (!text || !*text)
        return {};
    const char* s = reinterpret_cast<const char*>(text);
    int length = static_cast<int>(strlen(s));
    int wide = ::MultiByteToWideChar(CP_UTF8, 0, s, length, nullptr, 0);
    std::wstring out(wide, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, s, length, &out[0], wide);
    return out;
}

std::wstring Lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}

// HTML bytes as the parser wants them: UTF-8, or UTF-16 with its mark turned into UTF-8.
std::string AsUtf8(const std::string& bytes)
{
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.substr(3);
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    {
        const wchar_t* w = reinterpret_cast<const wchar_t*>(bytes.data() + 2);
        int count = static_cast<int>((bytes.size() - 2) / 2);
        int size = ::WideCharToMultiByte(CP_UTF8, 0, w, count, nullptr, 0, nullptr, nullptr);
        std::string out(size, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, w, count, &out[0], size, nullptr, nullptr);
        return out;
    }
    return bytes;
}

class Builder
{
public:
    explicit Builder(Tree* tree) : m_tree(tree) {}

    Node* Convert(xmlNode* source, Node* parent)
    {
        Node* node = m_tree->NewNode();
        node->parent = parent;
        node->tag = Lower(Widen(source->name));
        for (xmlAttr* a = source->properties; a; a = a->next)
        {
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(a));
            node->attrs.emplace_back(Lower(Widen(a->name)), Widen(value));
            xmlFree(value);
        }
        for (xmlNode* c = source->children; c; c = c->next)
        {
            if (c->type == XML_ELEMENT_NODE)
                node->children.push_back(Convert(c, node));
            else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
                AddText(node, Widen(c->content));
        }
        return node;
    }

private:
    void AddText(Node* parent, std::wstring text)
    {
        if (text.empty())
            return;
        if (!parent->children.empty() && parent->children.back()->isText)
        {
            parent->children.back()->text += text;
            return;
        }
        Node* t = m_tree->NewNode();
        t->isText = true;
        t->parent = parent;
        t->text = std::move(text);
        parent->children.push_back(t);
    }

    Tree* m_tree;
};

void Walk(Node* node, const std::function<void(Node*)>& visit)
{
    visit(node);
    for (Node* c : node->children)
        Walk(c, visit);
}

Node* FindChild(Node* parent, const wchar_t* tag)
{
    for (Node* c : parent->children)
        if (c->Is(tag))
            return c;
    return nullptr;
}

} // namespace

const std::wstring* Node::Attr(const wchar_t* name) const
{
    for (const auto& a : attrs)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

void Node::SetAttr(const std::wstring& name, const std::wstring& value)
{
    std::wstring key = Lower(name);
    for (auto& a : attrs)
        if (a.first == key)
        {
            a.second = value;
            return;
        }
    attrs.emplace_back(key, value);
}

std::shared_ptr<Tree> Tree::Parse(const std::string& bytes)
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    auto tree = std::make_shared<Tree>();
    std::string utf8 = AsUtf8(bytes);
    // No network and no error output; the parser recovers whatever the markup is.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    htmlDocPtr doc = utf8.empty() ? nullptr
                                  : htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "about:blank", "UTF-8", options);
    if (xmlNode* top = doc ? xmlDocGetRootElement(doc) : nullptr)
        tree->m_root = Builder(tree.get()).Convert(top, nullptr);
    if (doc)
        xmlFreeDoc(doc);
    tree->Finish();
    return tree;
}

// Every document has html, head and body, whatever the markup held.
void Tree::Finish()
{
    if (!m_root || m_root->tag != L"html")
    {
        Node* html = NewNode();
        html->tag = L"html";
        if (m_root)
        {
            m_root->parent = html;
            html->children.push_back(m_root);
        }
        m_root = html;
    }
    m_body = FindChild(m_root, L"body");
    if (!m_body)
        m_body = FindChild(m_root, L"frameset");
    if (!m_body)
    {
        m_body = NewNode();
        m_body->tag = L"body";
        m_body->parent = m_root;
        m_root->children.push_back(m_body);
    }
    Walk(m_root, [this](Node* n) {
        if (n->Is(L"style"))
            for (Node* c : n->children)
                if (c->isText)
                    m_styleText += c->text + L"\n";
        if (n->Is(L"title") && m_title.empty())
            m_title = InnerText(n);
    });
}

Node* Tree::ElementById(const std::wstring& id) const
{
    Node* found = nullptr;
    Walk(m_root, [&](Node* n) {
        const std::wstring* a = found ? nullptr : n->Attr(L"id");
        if (a && *a == id)
            found = n;
    });
    return found;
}

void Tree::ElementsByTag(const std::wstring& tag, std::vector<Node*>* out) const
{
    std::wstring key = Lower(tag);
    Walk(m_root, [&](Node* n) {
        if (!n->isText && (key == L"*" || n->tag == key))
            out->push_back(n);
    });
}

std::wstring Tree::InnerText(const Node* node)
{
    if (node->isText)
        return node->text;
    std::wstring out;
    if (node->Is(L"script") || node->Is(L"style"))
        return out;
    for (const Node* c : node->children)
        out += InnerText(c);
    return out;
}

} // namespace wb
