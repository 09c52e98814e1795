/*
 * Holds lines in order and answers questions about position, line number and hit total without a
 * scan where it can. Add keeps the position index, the number counts and the hit total in step
 * with the list, and Clear resets them together. Sorting only marks the index as stale, and the
 * next lookup by line object rebuilds it. Each public method that reads or changes the state takes
 * the one recursive lock, directly or through another method; helpers ending in Locked expect it
 * to be held.
 */
#include "TextLineList.h"
#include <typeinfo>
#include "TextLine.h"
#include <algorithm>
#include <boost/make_shared.hpp>

namespace LINECRAFT {

int CTextLineList::IndexOfLocked(const INTERNAL_IFC::ITextLine* line)
{
    if (!m_indexValid) {
        m_index.clear();
        // emplace keeps an existing entry, so a line that is in the list twice is found at its
        // first place: A, B, A gives 0 for A.
        for (size_t i = 0; i < m_lines.size(); ++i)
            m_index.emplace(m_lines[i].get(), static_cast<int>(i));
        m_indexValid = true;
    }
    auto found = m_index.find(line);
    return found == m_index.end() ? -1 : found->second;
}

CTextLineList::LinePtr CTextLineList::AtLocked(int index) const
{
    return index >= 0 && index < static_cast<int>(m_lines.size()) ? m_lines[index] : LinePtr();
}

boost::shared_ptr<INTERNAL_IFC::IContainerItem> CTextLineList::GetItem()
{
    Lock hold(m_lock);
    // The list holds its item weakly, so this is empty once the item is gone.
    return m_item.lock();
}

void CTextLineList::SetItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    Lock hold(m_lock);
    m_item = item;
}

void CTextLineList::Add(const LinePtr& line)
{
    if (!line)
        return;
    Lock lock(m_lock);
    m_lines.push_back(line);
    // A stale index is left alone, since the next lookup rebuilds it from all lines. In a valid
    // one, a line added again keeps its first position.
    if (m_indexValid)
        m_index.emplace(line.get(), static_cast<int>(m_lines.size()) - 1);
    // The hits are counted once, at this moment; a line whose count changed later would not change
    // the total.
    m_hitCount += line->GetHitCount();
    ++m_numberCounts[line->GetLineNumber()];
}

int CTextLineList::GetCount()
{
    Lock lock(m_lock);
    return static_cast<int>(m_lines.size());
}

HRESULT CTextLineList::GetAt(LinePtr* line, int index)
{
    Lock lock(m_lock);
    *line = AtLocked(index);
    return *line ? S_OK : E_BOUNDS;
}

void CTextLineList::GetLinesAt(boost::shared_ptr<ITextLineList>* lines, int lineNumber)
{
    auto found = boost::make_shared<CTextLineList>();
    Lock lock(m_lock);
    // The counts spare the scan when no line has this number. The caller then gets an empty list,
    // not null.
    if (m_numberCounts.count(lineNumber))
        for (const LinePtr& line : m_lines)
        if (line->GetLineNumber() == lineNumber)
            found->Add(line);
    *lines = found;
}

// Fills one view per line, in list order, then passes them all to the reader in a single call.
void CTextLineList::ReadLineViews(std::vector<INTERNAL_IFC::CTextLineView>* views,
                                  INTERNAL_IFC::ITextLineViewReader* reader)
{
    if (!views || !reader)
        return;
    Lock lock(m_lock);
    views->resize(m_lines.size());
    INTERNAL_IFC::CTextLineView* view = views->data();
    const size_t count = m_lines.size();
    // Lines and their texts lie all over the heap: the next sixteen lines are always asked for, their texts as
    // they are reached.
    const size_t ahead = 16;
    // Starts the lead that the main loop keeps up. With 20 lines, this asks for 0 to 15, and the
    // loop's steps 0 to 3 ask for 16 to 19.
    for (size_t i = 0; i < count && i < ahead; ++i)
        __builtin_prefetch(m_lines[i].get());
    for (size_t i = 0; i < count; ++i) {
        if (i + ahead < count)
            __builtin_prefetch(m_lines[i + ahead].get());
        INTERNAL_IFC::ITextLine& any = *m_lines[i];
        view->line = &any;
        // The exact type is a pointer compare where dynamic_cast would compare names.
        if (typeid(any) == typeid(CTextLine)) {
            const CTextLine& own = static_cast<const CTextLine&>(any);
            view->lineNumber = own.Number();
            view->text = own.Text().GetString();
            view->length = own.Text().GetLength();
            // Asks for the part of the text that starts 32 characters in.
            __builtin_prefetch(view->text + 32);
        } else {
            view->lineNumber = any.GetLineNumber();
            // A null text tells the reader to fetch this line's text through GetText.
            view->text = nullptr;
            view->length = 0;
        }
        ++view;
    }
    // Called under the lock, so no other thread can clear the list and free the lines while the
    // reader uses the plain pointers in the views. They are not meant to be kept after the call
    // unless the lines are held elsewhere.
    reader->ReadLines(views->data(), views->size());
}

// The completeness mark and the item stay as they are. An empty index matches an empty list, so it
// counts as valid.
void CTextLineList::Clear()
{
    Lock lock(m_lock);
    m_lines.clear();
    m_index.clear();
    m_indexValid = true;
    m_hitCount = 0;
    m_numberCounts.clear();
    m_nameLine.reset();
}

int CTextLineList::GetHitCount()
{
    Lock lock(m_lock);
    return m_hitCount;
}

void CTextLineList::SetComplete(bool complete)
{
    Lock lock(m_lock);
    m_complete = complete;
}

bool CTextLineList::Contains(const LinePtr& line)
{
    return IndexOf(line) >= 0;
}

bool CTextLineList::HasLine(int lineNumber)
{
    Lock lock(m_lock);
    return m_numberCounts.count(lineNumber) != 0;
}

bool CTextLineList::IsComplete()
{
    Lock lock(m_lock);
    return m_complete;
}

void CTextLineList::GetNext(LinePtr* next, const LinePtr& line)
{
    Lock lock(m_lock);
    const int index = IndexOfLocked(line.get());
    *next = index < 0 ? LinePtr() : AtLocked(index + 1);
}

void CTextLineList::GetPrevious(LinePtr* previous, const LinePtr& line)
{
    Lock lock(m_lock);
    // For the first line the index becomes -1, which AtLocked answers with an empty pointer.
    const int index = IndexOfLocked(line.get());
    *previous = index < 0 ? LinePtr() : AtLocked(index - 1);
}

void CTextLineList::GetFirst(LinePtr* line)
{
    Lock lock(m_lock);
    *line = AtLocked(0);
}

void CTextLineList::GetLast(LinePtr* line)
{
    // In an empty list the index is -1, so the result is an empty pointer.
    Lock lock(m_lock);
    *line = AtLocked(static_cast<int>(m_lines.size()) - 1);
}

int CTextLineList::IndexOf(const LinePtr& line)
{
    Lock lock(m_lock);
    return IndexOfLocked(line.get());
}

void CTextLineList::GetLineNumbers(std::vector<int>* numbers)
{
    Lock lock(m_lock);
    numbers->clear();
    std::unordered_set<int> seen;
    for (const LinePtr& line : m_lines) {
        const int number = line->GetLineNumber();
        if (seen.insert(number).second)
            numbers->push_back(number);
    }
}

void CTextLineList::SortByLineNumber()
{
    Lock lock(m_lock);
    // Stable, so lines with the same number keep their order among themselves.
    std::stable_sort(m_lines.begin(), m_lines.end(), [](const LinePtr& a, const LinePtr& b) {
        return a->GetLineNumber() < b->GetLineNumber();
    });
    // Only positions have changed; the hit total and the number counts do not depend on order.
    m_indexValid = false;
}

// The name line is kept beside the list: it has no index, and GetCount and GetHitCount leave it
// out.
void CTextLineList::SetNameLine(const LinePtr& line)
{
    Lock lock(m_lock);
    m_nameLine = line;
}

bool CTextLineList::HasNameLine()
{
    Lock lock(m_lock);
    return static_cast<bool>(m_nameLine);
}

void CTextLineList::GetNameLine(LinePtr* line)
{
    Lock lock(m_lock);
    *line = m_nameLine;
}

} // namespace LINECRAFT
