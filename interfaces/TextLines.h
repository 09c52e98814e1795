#pragma once
// Text lines and their hits: the lines of a file that hold hits (with the lines around them), the hits of
// one line, and the lists that carry lines. Lines are held by boost::shared_ptr and do not change once
// made, except for their selection marks.
#include <afx.h>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "SearchTerms.h"

// The code for an index outside a list (the toolchain's headers lack it).
#ifndef E_BOUNDS
#define E_BOUNDS ((HRESULT)0x8000000BL)
#endif

class ITextLineList;

// One place in one text line where a search term matched.
class CTextLineHit
{
public:
    explicit CTextLineHit(const boost::shared_ptr<ISearchTerm>& term = boost::shared_ptr<ISearchTerm>())
        : m_reserved(0), m_start(0), m_length(-1), m_offset(0), m_secondLength(-1), m_term(term),
          m_termNumber(term ? term->GetNumber() : 0)
    {
    }

    // Free for the hit source; zero in a new hit.
    int64_t m_reserved;
    // First character of the hit in the text of its line (UTF-16 characters).
    int m_start;
    // Characters of the hit; -1 until set.
    int m_length;
    // Added to m_start to give the hit's column in the file line.
    int m_offset;
    // Free for the hit source; -1 until set.
    int m_secondLength;
    // The term that matched; may be empty.
    boost::shared_ptr<ISearchTerm> m_term;
    // The term's GetNumber when the hit was made; 0 without a term.
    int m_termNumber;
};

// The shared handle to a hit that hit lists hold; copies share the hit.
class CTextLineHitPtr
{
public:
    CTextLineHitPtr() {}
    explicit CTextLineHitPtr(const boost::shared_ptr<CTextLineHit>& hit) : m_hit(hit) {}

    CTextLineHit* operator->() const { return m_hit.get(); }
    CTextLineHit& operator*() const { return *m_hit; }
    CTextLineHit* get() const { return m_hit.get(); }
    explicit operator bool() const { return static_cast<bool>(m_hit); }
    const boost::shared_ptr<CTextLineHit>& GetHit() const { return m_hit; }
    // A second owner of the hit's term; empty when the hit has none.
    boost::shared_ptr<ISearchTerm> GetSearchTerm() const
    {
        return m_hit ? m_hit->m_term : boost::shared_ptr<ISearchTerm>();
    }

private:
    boost::shared_ptr<CTextLineHit> m_hit;
};
static_assert(sizeof(CTextLineHitPtr) == sizeof(boost::shared_ptr<CTextLineHit>), "a hit handle is its pointer alone");

// The hits of one text line, ascending and not overlapping. A plain value used by one thread at a time.
template <class THit>
class CTextLineHitList : public std::vector<THit>
{
public:
    CTextLineHitList() : m_counters(100, 0), m_currentIndex(-1) {}
    virtual ~CTextLineHitList() {}

    // Both belong to the hit source that fills the list.
    std::vector<int> m_counters;
    int m_currentIndex;
};

typedef CTextLineHitList<CTextLineHitPtr> CTextLineHits;

namespace INTERNAL_IFC {

class ITextLineSurrounding;
class IContainerItem;

// The colour a text line's hits are highlighted in.
class ITextLineColorSource {
public:
    virtual ~ITextLineColorSource() {}
    virtual COLORREF GetColor() = 0;
};

// What a text line gives for its hits.
class ITextLineHitSource
{
public:
    virtual ~ITextLineHitSource() {}
    virtual int GetHitCount() = 0;
    // Appends copies of the line's hits.
    virtual HRESULT GetHits(CTextLineHitList<CTextLineHitPtr>* hits) = 0;
};

class ITextLine
{
public:
    virtual ~ITextLine() {}
    virtual void GetText(CString* text) = 0;
    // One-based line number in the file; -99 for a header line that stands for no file line.
    virtual int GetLineNumber() = 0;
    // Where the line starts in its file, in characters; -1 when unknown.
    virtual int64_t GetFilePosition() = 0;
    // The character offset of the line's text within its file line.
    virtual int GetOffset() = 0;
    virtual void GetHitSource(boost::shared_ptr<ITextLineHitSource>* source) = 0;
    virtual bool IsSelected() = 0;
    virtual void SetSelected(bool selected) = 0;
    // The flags the line was made with.
    virtual int GetFlags() = 0;
    virtual int GetHitCount() = 0;
    // Length of the text in characters.
    virtual int GetLength() = 0;
    virtual CString GetTextCopy() = 0;
    // Gives a hit line the lines shown before and after it (empty pointers: none).
    virtual void SetSurroundingLines(const boost::shared_ptr<ITextLineList>& before,
                                     const boost::shared_ptr<ITextLineList>& after) = 0;
    // Never null.
    virtual ITextLineSurrounding* GetSurrounding() = 0;
    // Left empty when the line has no colour of its own.
    virtual void GetColorSource(boost::shared_ptr<ITextLineColorSource>* source) = 0;
};

// The lines around a hit line and whether they are shown.
class ITextLineSurrounding
{
public:
    virtual ~ITextLineSurrounding() {}
    // Never null: an empty list when there are none.
    virtual void GetLinesBefore(boost::shared_ptr<ITextLineList>* lines) = 0;
    virtual void GetLinesAfter(boost::shared_ptr<ITextLineList>* lines) = 0;
    virtual void SetExpanded(bool expanded) = 0;
    virtual bool IsExpanded() = 0;
    // True once SetExpanded was called.
    virtual bool HasExpandedState() = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual bool IsSelected() = 0;
};

} // namespace INTERNAL_IFC

// An ordered list of text lines: the hit lines of a file, or the lines before or after a hit line.
// Filled by one thread, then read by any; safe from any thread.
class ITextLineList
{
public:
    typedef boost::shared_ptr<INTERNAL_IFC::ITextLine> LinePtr;

    virtual ~ITextLineList() {}
    // The item whose hit lines these are; empty for a list of no item (or whose item is gone).
    virtual boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetItem() = 0;
    virtual int GetCount() = 0;
    // E_BOUNDS (an empty line) for an index outside the list.
    virtual HRESULT GetAt(LinePtr* line, int index) = 0;
    // The lines that belong to one-based file line lineNumber, as a new list.
    virtual void GetLinesAt(boost::shared_ptr<ITextLineList>* lines, int lineNumber) = 0;
    virtual void Clear() = 0;
    // Hits over all lines.
    virtual int GetHitCount() = 0;
    virtual void SetComplete(bool complete) = 0;
    // The very line object (pointer identity).
    virtual bool Contains(const LinePtr& line) = 0;
    virtual bool HasLine(int lineNumber) = 0;
    // False when the search stopped before it had looked at all of the file.
    virtual bool IsComplete() = 0;
    // Empty after the last line, before the first, and for a line not in the list.
    virtual void GetNext(LinePtr* next, const LinePtr& line) = 0;
    virtual void GetPrevious(LinePtr* previous, const LinePtr& line) = 0;
    virtual void GetFirst(LinePtr* line) = 0;
    virtual void GetLast(LinePtr* line) = 0;
    // -1 when absent.
    virtual int IndexOf(const LinePtr& line) = 0;
    // The distinct line numbers in list order.
    virtual void GetLineNumbers(std::vector<int>* numbers) = 0;
    // Orders the lines by line number (stable).
    virtual void SortByLineNumber() = 0;
    // The item's name as a text line with the hits found in it.
    virtual void SetNameLine(const LinePtr& line) = 0;
    virtual bool HasNameLine() = 0;
    virtual void GetNameLine(LinePtr* line) = 0;
    virtual void Add(const LinePtr& line) = 0;
    // The list does not keep the item alive (the item holds its list).
    virtual void SetItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) = 0;

    // The names the result item wrapper uses for the same operations.
    int GetLineCount() { return GetCount(); }
};

namespace INTERNAL_IFC {

// One line of a list as a reader of the whole list sees it.
struct CTextLineView {
    ITextLine* line;
    int lineNumber;
    // The line's own characters, not a copy; null for a line whose text only GetText gives.
    const wchar_t* text;
    int length;
};

// Takes the lines of a list, in list order.
class ITextLineViewReader {
public:
    virtual ~ITextLineViewReader() {}
    virtual void ReadLines(const CTextLineView* lines, size_t count) = 0;
};

// A face some text line lists have besides ITextLineList (ask by dynamic_cast; without it, GetAt and GetText):
// all lines read under one hold of the list's lock, their texts without copies. The views, and the lines they
// point to, are valid during the reader's call only; the reader must not change the list.
class ITextLineListViews {
public:
    virtual ~ITextLineListViews() {}
    // views is the caller's memory, reused from call to call.
    virtual void ReadLineViews(std::vector<CTextLineView>* views, ITextLineViewReader* reader) = 0;
};

} // namespace INTERNAL_IFC

namespace INTERNAL_IFC {
using ::ITextLineList;
// The hit lines of a file item.
typedef ::ITextLineList IHitSource;
} // namespace INTERNAL_IFC
