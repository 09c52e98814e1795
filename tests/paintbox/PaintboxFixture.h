/*
 * Builds search results in memory, so the contents view's graphics can run on them without a real
 * search. The pieces go together from the inside out: a manager makes terms, a hit names a term
 * and a range, hits and text make a line, and a list of lines becomes an item's hit source. Terms,
 * lines and items are shared pointers, while the site refers to its window and file graphics by
 * plain pointers. Drawing goes to the canvas's DC, and its pixels are then read back for checking.
 */
#pragma once
// Result items, text lines, search terms and a contents view stand-in for the Paintbox tests and its
// benchmark, and a memory DC to draw on. Items are made the way the search makes them: a file item with
// its hit lines (Linecraft's), each with the lines around it.
#include <afxwin.h>
#include <map>
#include <random>
#include <string>
#include <vector>
#include "ContainerItem.h"
#include "ContentsViewSite.h"
#include "Linecraft.h"
#include "PaintboxFactories.h"
#include "Search.h"
#include "SearchTerms.h"
#include "TextLines.h"

// A forward declaration is enough here because the site only stores pointers; code that calls into
// the graphic includes its header.
class CFileGraphic;

namespace PaintboxFixture {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;
using LinePtr = boost::shared_ptr<INTERNAL_IFC::ITextLine>;

class FakeHighlight : public ISearchTermHighlight {
public:
    FakeHighlight(COLORREF text, COLORREF back, bool enabled) : m_text(text), m_back(back), m_enabled(enabled) {}
    COLORREF GetTextColor() override { return m_text; }
    COLORREF GetColor() override { return m_back; }
    void SetColor(COLORREF color, COLORREF textColor) override
    {
        m_back = color;
        // A text colour of -1 means "leave it as it is", so only the background changes.
        if (textColor != (COLORREF)-1)
            m_text = textColor;
    }
    void SetTextColor(COLORREF textColor) override { m_text = textColor; }
    bool IsEnabled() override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }

private:
    COLORREF m_text, m_back;
    bool m_enabled;
};

class FakeTerm : public ISearchTerm {
public:
    FakeTerm(const CString& name, int number, const boost::shared_ptr<ISearchTermHighlight>& highlight)
        : m_name(name),
          m_number(number),
          m_highlight(highlight)
    {
    }
    // Text and name are the same string, so the length of a hit made from GetText also fits the
    // name.
    CString GetText() override { return m_name; }
    CString GetName() override { return m_name; }
    // The id is the term's number, so it is unique only among the terms added since the manager
    // was last cleared.
    unsigned GetId() override { return static_cast<unsigned>(m_number); }
    int GetNumber() override { return m_number; }
    bool IsCaseSensitive() override { return true; }
    int GetExpressionType() override { return 0; }
    boost::shared_ptr<ISearchTermHighlight> GetHighlight() override { return m_highlight; }

private:
    CString m_name;
    int m_number;
    boost::shared_ptr<ISearchTermHighlight> m_highlight;
};

class FakeTermMgr : public ISearchTermMgr {
public:
    int GetCount() override { return static_cast<int>(m_terms.size()); }
    // An index outside the list throws std::out_of_range instead of giving an empty pointer.
    boost::shared_ptr<ISearchTerm> GetTerm(int index) override { return m_terms.at(index); }
    // The flag and the number are ignored: terms added this way are enabled, black on yellow.
    boost::shared_ptr<ISearchTerm> AddTerm(const CString& text, bool, int) override
    {
        return Add(text, RGB(0, 0, 0), RGB(255, 255, 0));
    }
    // Numbers are taken from the count before the term is stored, so they run 1, 2, 3 and start at
    // 1 again after Clear. Pass enabled as false for a term whose highlight is switched off.
    boost::shared_ptr<ISearchTerm> Add(const CString& text, COLORREF fore, COLORREF back, bool enabled = true)
    {
        boost::shared_ptr<ISearchTerm> term(new FakeTerm(
            text, GetCount() + 1, boost::shared_ptr<ISearchTermHighlight>(new FakeHighlight(fore, back, enabled))));
        m_terms.push_back(term);
        return term;
    }
    void Clear() override { m_terms.clear(); }
    // Replaces what the caller's vector held; the terms themselves stay shared with the manager.
    void GetTerms(std::vector<boost::shared_ptr<ISearchTerm>>* terms) override { *terms = m_terms; }
    void ApplyConfig(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&) override {}

    std::vector<boost::shared_ptr<ISearchTerm>> m_terms;
};

// Keeps only 64-bit values. Texts and objects are dropped when set and reported as absent when
// asked for, so HasProperty and GetCount know nothing of them.
class FakePropertyCache : public IItemPropertyCache {
public:
    bool HasProperty(int id) override { return m_values.count(id) != 0; }
    void RemoveProperty(int id) override { m_values.erase(id); }
    void Clear() override { m_values.clear(); }
    void SetValue(int id, const int64_t* value) override { m_values[id] = *value; }
    void SetObject(int, const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>&) override {}
    int GetCount() override { return static_cast<int>(m_values.size()); }
    void SetText(int, const CString&) override {}
    bool GetText(int, CString*) override { return false; }
    bool GetValue(int id, int64_t* value) override
    {
        // On a miss the caller's value is left untouched, so only the returned flag tells whether
        // it was filled in.
        auto found = m_values.find(id);
        if (found == m_values.end())
            return false;
        *value = found->second;
        return true;
    }
    bool GetObject(int, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>*) override { return false; }

    std::map<int, int64_t> m_values;
};

class FakeContainer : public INTERNAL_IFC::IContainer {
public:
    // The path should end with a backslash, since an item's full path is this string with the name
    // put directly after it.
    explicit FakeContainer(const CString& path) : m_path(path) {}
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetParentContainer() override { return {}; }
    int GetContainerKind() override { return INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    CString GetArchivePath() override { return CString(); }
    CString GetPath() override { return m_path; }
    CString GetLocationText() override { return m_path; }

private:
    CString m_path;
};

// A contents-searched file with its hit lines; it is not in a result manager.
class FakeItem : public INTERNAL_IFC::IContainerItem,
                 public INTERNAL_IFC::IContainerItemAttributes,
                 public INTERNAL_IFC::IContainerItemAttributesModifiable,
                 public INTERNAL_IFC::IContainerFile,
                 public INTERNAL_IFC::IContainerItemCache {
public:
    FakeItem(const CString& folder, const CString& name, uint64_t size)
        : m_container(new FakeContainer(folder)),
          m_name(name),
          m_size(size)
    {
        // One counter serves all items in the process, so ids start at 1 and depend on how many
        // items were made before. Compare ids with each other, not with fixed numbers.
        static uint64_t ids = 0;
        m_id = ++ids;
    }
    uint64_t GetId() override { return m_id; }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override { return m_container; }
    CString GetName() override { return m_name; }
    uint64_t GetSize() override { return m_size; }
    HRESULT GetModifiedTime(FILETIME* time) override
    {
        // A fixed time keeps drawn dates the same from run to run. The third field is the day of
        // the week, which the conversion ignores; the day of the month is the 14.
        SYSTEMTIME st{2024, 3, 0, 14, 9, 30, 0, 0};
        return ::SystemTimeToFileTime(&st, time) ? S_OK : E_FAIL;
    }
    HRESULT GetCreatedTime(FILETIME* time) override { return GetModifiedTime(time); }
    DWORD GetAttributeFlags() override { return FILE_ATTRIBUTE_NORMAL; }
    bool IsFolder() override { return false; }
    int GetItemKind() override { return INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    CString GetFullPath() override { return m_container->GetPath() + m_name; }
    CString GetLocationSuffix() override { return CString(); }
    // Fixed, not derived from m_name, so an item named otherwise still reports txt.
    CString GetExtension() override { return L"txt"; }
    CString GetTypeName() override { return L"Text Document"; }
    bool IsReadOnly() override { return false; }
    HRESULT GetAccessedTime(FILETIME* time) override { return GetModifiedTime(time); }
    uint64_t GetCompressedSize() override { return m_size; }
    bool IsHidden() override { return false; }
    int GetEncoding() override { return 65001; }
    boost::shared_ptr<INTERNAL_IFC::IResultSource> GetSource() override { return {}; }
    // Each notification raises the count by one, so a test can see from GetChangeCount whether and
    // how often an item was notified.
    void NotifyChanged() override { ++m_changes; }
    uint64_t GetChangeCount() override { return m_changes; }
    int GetContentEncoding() override { return 65001; }
    bool IsBinary() override { return false; }
    HRESULT GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* manager) override
    {
        // The output is emptied before failing, so a pointer the caller passed in filled can't be
        // mistaken for a manager.
        manager->reset();
        return E_FAIL;
    }
    boost::shared_ptr<ITextLineList> GetHitSource() override { return m_lines; }
    void SetHitSource(const boost::shared_ptr<ITextLineList>& lines) override { m_lines = lines; }
    bool IsContentSearched() override { return m_searched; }
    // Points into the item itself, so it is valid only while the item lives.
    IItemPropertyCache* GetCache() override { return &m_cache; }

    boost::shared_ptr<INTERNAL_IFC::IContainer> m_container;
    CString m_name;
    uint64_t m_size;
    uint64_t m_id;
    uint64_t m_changes = 0;
    // Public so that a test can turn an item into one whose contents were not searched.
    bool m_searched = true;
    boost::shared_ptr<ITextLineList> m_lines;
    FakePropertyCache m_cache;
};

// A hit of term over [start, start + length) of a line.
struct HitSpec {
    int start;
    int length;
    boost::shared_ptr<ISearchTerm> term;
};

// Hits go in with the ranges and order given; nothing here sorts them or checks them against the
// text, so the caller must keep them inside it.
inline LinePtr MakeLine(int number, const CString& text, const std::vector<HitSpec>& hits = {})
{
    CTextLineHitList<CTextLineHitPtr> list;
    for (const auto& spec : hits) {
        // The range is set while the hit is still held as its concrete class, before it goes into
        // the list.
        boost::shared_ptr<CTextLineHit> hit(new CTextLineHit(spec.term));
        hit->m_start = spec.start;
        hit->m_length = spec.length;
        list.push_back(CTextLineHitPtr(hit));
    }
    // The list is passed even when it is empty, so a line without hits gets an empty list, not
    // null.
    return LINECRAFT::CreateTextLine(number, -1, text, 0, 0, &list);
}

// No lines give an empty list, not a null pointer. MakeHitLine relies on this when before or after
// is 0.
inline boost::shared_ptr<ITextLineList> MakeList(const std::vector<LinePtr>& lines)
{
    auto list = LINECRAFT::CreateTextLineList();
    for (const auto& line : lines)
        list->Add(line);
    return list;
}

// A hit line with `before` and `after` surrounding lines numbered around it.
inline LinePtr MakeHitLine(int number, const CString& text, const std::vector<HitSpec>& hits, int before, int after)
{
    LinePtr line = MakeLine(number, text, hits);
    std::vector<LinePtr> above, below;
    for (int i = before; i > 0; --i) {
        CString context;
        context.Format(L"context line %d before", number - i);
        above.push_back(MakeLine(number - i, context));
    }
    for (int i = 1; i <= after; ++i) {
        CString context;
        context.Format(L"context line %d after", number + i);
        below.push_back(MakeLine(number + i, context));
    }
    line->SetSurroundingLines(MakeList(above), MakeList(below));
    return line;
}

inline boost::shared_ptr<FakeItem> MakeItem(const CString& name, const std::vector<LinePtr>& hitLines)
{
    // Folder and size are the same for every item made here; the size has no link to the text of
    // the lines.
    boost::shared_ptr<FakeItem> item(new FakeItem(L"C:\\data\\reports\\", name, 2048));
    item->m_lines = MakeList(hitLines);
    return item;
}

// count items with linesPerItem hit lines each, words hit by the manager's terms at seeded places.
inline std::vector<boost::shared_ptr<FakeItem>> MakeItems(int count, int linesPerItem, FakeTermMgr& terms,
                                                          unsigned seed, int surrounding = 1)
{
    static const wchar_t* const kWords[] = {L"alpha", L"beta", L"gamma", L"delta", L"omega", L"sigma", L"kappa"};
    // The generator's sequence is fixed by the C++ standard and is reduced with plain remainders,
    // not library distributions, so a seed gives the same words and hits everywhere. Adding,
    // removing or moving a draw changes all that follows it.
    std::mt19937 random(seed);
    std::vector<boost::shared_ptr<FakeItem>> items;
    for (int i = 0; i < count; ++i) {
        std::vector<LinePtr> lines;
        // Starting at 1 + surrounding or higher keeps the first line before the hit at number 1 or
        // above.
        int number = 1 + surrounding + static_cast<int>(random() % 20);
        for (int l = 0; l < linesPerItem; ++l) {
            CString text;
            std::vector<HitSpec> hits;
            int words = 6 + static_cast<int>(random() % 8);
            for (int w = 0; w < words; ++w) {
                if (!text.IsEmpty())
                    text += L' ';
                // About one word in four is a hit. The check for an empty manager comes first, as
                // the remainder by the number of terms below would otherwise divide by zero.
                bool hit = !terms.m_terms.empty() && random() % 4 == 0;
                if (hit) {
                    auto term = terms.m_terms[random() % terms.m_terms.size()];
                    // The start is the text's length after the space but before the term is
                    // appended. After "alpha beta " it is 11, so "omega" covers [11, 16).
                    // Appending first would put the hit behind its own word.
                    hits.push_back(HitSpec{text.GetLength(), term->GetText().GetLength(), term});
                    text += term->GetText();
                } else {
                    // The 7 must match the number of entries in kWords.
                    text += kWords[random() % 7];
                }
            }
            lines.push_back(MakeHitLine(number, text, hits, surrounding, surrounding));
            number += 2 * surrounding + 2 + static_cast<int>(random() % 5);
        }
        CString name;
        name.Format(L"file%04d.txt", i);
        items.push_back(MakeItem(name, lines));
    }
    return items;
}

// The contents view's part as the graphics see it: a window and the one selection.
class FakeSite : public IContentsViewSite {
public:
    // Null until a test sets m_window.
    CWnd* GetViewWindow() override { return m_window; }
    void ClearAllSelections() override;
    // Only records the latest selection for a test to look at; it doesn't clear the selection in
    // any line graphic.
    void SetSelection(const ItemPtr& item, const LinePtr& line) override
    {
        m_selectedItem = item;
        m_selectedLine = line;
    }
    void NotifyFocusChanged() override { ++m_focusChanges; }

    CWnd* m_window = nullptr;
    // Not owned. Whoever fills this must keep the graphics alive, or take them out, until the last
    // call of ClearAllSelections.
    std::vector<CFileGraphic*> m_files;
    ItemPtr m_selectedItem;
    LinePtr m_selectedLine;
    int m_focusChanges = 0;
};

// A memory DC with a white 32-bit top-down bitmap of its own.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~MemoryCanvas();
    // A copy would hold the same GDI handles, and both destructors would then delete them.
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // The canvas keeps ownership. Objects a caller selects into the DC should be selected out
    // again before they are deleted.
    CDC* DC() { return &m_dc; }
    COLORREF At(int x, int y) const;
    // Pixels of a colour inside a rectangle.
    int Count(const RECT& rect, COLORREF colour) const;
    bool SavePng(const std::wstring& name) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    // Points into the memory of m_bitmap, with the top row first, so it is never freed by itself
    // and ends with the bitmap.
    uint32_t* m_bits = nullptr;
    int m_width, m_height;
};

// Options of the contents view for a font of that pixel height.
CContentsViewOptions MakeOptions(int fontHeight, bool dark = false);

} // namespace PaintboxFixture
