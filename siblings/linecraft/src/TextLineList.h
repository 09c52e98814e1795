#pragma once
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <boost/weak_ptr.hpp>
#include "ContainerItem.h"
#include "TextLines.h"

namespace LINECRAFT {

// Lines in list order under one lock. Lookups by line object go through an index rebuilt after changes;
// the hit total is kept as lines are added.
class CTextLineList : public ITextLineList, public INTERNAL_IFC::ITextLineListViews {
public:
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetItem() override;
    void SetItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) override;
    void Add(const LinePtr& line) override;
    int GetCount() override;
    HRESULT GetAt(LinePtr* line, int index) override;
    void GetLinesAt(boost::shared_ptr<ITextLineList>* lines, int lineNumber) override;
    void Clear() override;
    int GetHitCount() override;
    void SetComplete(bool complete) override;
    bool Contains(const LinePtr& line) override;
    bool HasLine(int lineNumber) override;
    bool IsComplete() override;
    void GetNext(LinePtr* next, const LinePtr& line) override;
    void GetPrevious(LinePtr* previous, const LinePtr& line) override;
    void GetFirst(LinePtr* line) override;
    void GetLast(LinePtr* line) override;
    int IndexOf(const LinePtr& line) override;
    void GetLineNumbers(std::vector<int>* numbers) override;
    void SortByLineNumber() override;
    void SetNameLine(const LinePtr& line) override;
    bool HasNameLine() override;
    void GetNameLine(LinePtr* line) override;
    // The library's own lines give their texts in place; others are read through GetText by the reader.
    void ReadLineViews(std::vector<INTERNAL_IFC::CTextLineView>* views,
                       INTERNAL_IFC::ITextLineViewReader* reader) override;

private:
    typedef std::lock_guard<std::recursive_mutex> Lock;

    int IndexOfLocked(const INTERNAL_IFC::ITextLine* line);
    // The line at index, empty outside the list; under the lock.
    LinePtr AtLocked(int index) const;

    std::recursive_mutex m_lock;
    std::vector<LinePtr> m_lines;
    std::unordered_map<const INTERNAL_IFC::ITextLine*, int> m_index;
    // Line number -> how many lines of the list carry it; the viewer asks HasLine for every line it draws.
    std::unordered_map<int, int> m_numberCounts;
    bool m_indexValid = true;
    int m_hitCount = 0;
    bool m_complete = true;
    LinePtr m_nameLine;
    boost::weak_ptr<INTERNAL_IFC::IContainerItem> m_item;
};

} // namespace LINECRAFT
