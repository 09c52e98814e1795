#pragma once
// The document tree the engine lays out: elements and texts parsed from HTML, each with its computed style.
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Style.h"

namespace wb {

struct Node {
    bool isText = false;
    std::wstring tag;                                          // lower case; empty for texts
    std::wstring text;                                         // texts only
    std::vector<std::pair<std::wstring, std::wstring>> attrs;  // names in lower case
    Node* parent = nullptr;
    std::vector<Node*> children;
    Style style;
    int styleId = 0;          // equal ids mean equal computed styles (set by ComputeStyles)
    RECT box = {0, 0, 0, 0};  // border box after layout, in document coordinates

    const std::wstring* Attr(const wchar_t* name) const;
    void SetAttr(const std::wstring& name, const std::wstring& value);
    bool Is(const wchar_t* name) const { return !isText && tag == name; }
};

// A parsed document; nodes live as long as the tree.
class Tree {
public:
    // Parses HTML bytes: UTF-8 unless a byte-order mark says UTF-16. Never fails: bad markup is recovered.
    static std::shared_ptr<Tree> Parse(const std::string& bytes);

    Node* Root() const { return m_root; }
    Node* Body() const { return m_body; }
    // Nodes come from chunks of their own, so a long page costs few allocations.
    Node* NewNode() {
        if (m_chunks.empty() || m_used == kChunk) {
            m_chunks.emplace_back(new Node[kChunk]);
            m_used = 0;
        }
        ++m_count;
        return &m_chunks.back()[m_used++];
    }
    const std::wstring& Title() const { return m_title; }
    // Concatenated text of every <style> element, in document order.
    const std::wstring& StyleText() const { return m_styleText; }
    Node* ElementById(const std::wstring& id) const;
    void ElementsByTag(const std::wstring& tag, std::vector<Node*>* out) const;
    // The element's descendant texts joined as they read, without layout.
    static std::wstring InnerText(const Node* node);
    size_t Size() const { return m_count; }

private:
    void Finish();

    static const size_t kChunk = 1024;
    std::vector<std::unique_ptr<Node[]>> m_chunks;
    size_t m_used = 0;
    size_t m_count = 0;
    Node* m_root = nullptr;
    Node* m_body = nullptr;
    std::wstring m_title;
    std::wstring m_styleText;
};

}  // namespace wb
