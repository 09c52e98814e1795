#pragma once
// Style sheets and the cascade: the engine's own sheet, presentational attributes, the page's <style> sheets
// and style attributes, in that order of weight.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "Dom.h"

namespace wb {

struct Declaration {
    std::wstring name;
    std::wstring value;
};

struct Compound {
    std::wstring tag;  // empty: any
    std::wstring id;
    std::vector<std::wstring> classes;
    bool needsHref = false;  // :link and :visited
    bool never = false;      // pseudo-classes that never hold here (:hover, :active, ...)
    bool child = false;      // joined to the compound before it by '>' rather than a blank
};

struct Rule {
    std::vector<Compound> selector;  // left to right
    int specificity = 0;
    int order = 0;
    std::shared_ptr<std::vector<Declaration>> declarations;
};

class StyleSheet {
public:
    void Parse(const std::wstring& text);
    // Rules that may match the element, by the key of their rightmost compound.
    void Candidates(const Node* element, std::vector<const Rule*>* out) const;
    bool Empty() const { return m_count == 0; }

private:
    void AddRule(const std::wstring& selectors, const std::shared_ptr<std::vector<Declaration>>& declarations);

    std::unordered_map<std::wstring, std::vector<Rule>> m_byTag, m_byId, m_byClass;
    std::vector<Rule> m_any;
    int m_count = 0;
};

std::vector<Declaration> ParseDeclarations(const std::wstring& text);
bool ParseColor(const std::wstring& text, COLORREF* color);

// Computes the style of every node of the tree, top down.
void ComputeStyles(Tree* tree);

}  // namespace wb
