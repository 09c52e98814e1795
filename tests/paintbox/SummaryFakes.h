/*
 * Both classes answer from public fields that a test fills directly or through the interface, with
 * nothing worked out beyond sums and lookups. FakeStatistics keeps messages and counts in maps
 * keyed by kind, and a further map can override the message count it reports. FakeContentDocument
 * returns constants or its fields, and records zoom steps and notices in call order so that a test
 * can check them afterwards.
 */
#pragma once
// A search's statistics and a contents document as the summary page reads them: messages and counts are
// set by the test, and the document answers a fixed message title and details.
#include <map>
#include <vector>
#include "ContentView.h"
#include "PaintboxLayout.h"
#include "SearchStatistics.h"

namespace SummaryFakes {

class FakeStatistics : public ISearchStatistics {
public:
    // Messages and counts go, while m_answers and m_totals stay as the test set them.
    void Reset() override
    {
        m_messages.clear();
        m_counts.clear();
    }
    void AddMessage(int kind, const CString& text) override { m_messages[kind].push_back(text); }
    // A kind not yet in the map starts at zero, so adding 2 and then 3 gives 5, where SetItemCount
    // would leave 3.
    void AddItemCount(int kind, int64_t count) override { m_counts[kind] += static_cast<int>(count); }
    void SetItemCount(int kind, int64_t count) override { m_counts[kind] = static_cast<int>(count); }
    // The texts are appended, so what the caller's vector already holds stays. A kind without an
    // entry in m_messages answers 0 before m_answers is looked at, so an override needs a message
    // entry too.
    int GetMessages(int kind, std::vector<CString>* messages) override
    {
        auto found = m_messages.find(kind);
        if (found == m_messages.end())
            return 0;
        messages->insert(messages->end(), found->second.begin(), found->second.end());
        auto answer = m_answers.find(kind);
        return answer != m_answers.end() ? answer->second : static_cast<int>(found->second.size());
    }
    int GetItemCount(int kind) override
    {
        auto found = m_counts.find(kind);
        return found == m_counts.end() ? 0 : found->second;
    }
    void GetTotals(std::vector<int>* totals) override { *totals = m_totals; }

    std::map<int, std::vector<CString>> m_messages;
    // GetMessages answers this instead of the number of messages, for the kinds listed.
    std::map<int, int> m_answers;
    std::map<int, int> m_counts;
    std::vector<int> m_totals = std::vector<int>(ISearchStatistics::TOTAL_COUNT, 0);
};

class FakeContentDocument : public IContentViewDocument {
public:
    int GetChangeCount() override { return m_changes; }
    bool IsLineView() override { return false; }
    bool GetWordWrap() override { return false; }
    void SetWordWrap(bool) override {}
    // Without m_hasOptions the caller's options are left as they came in.
    void GetViewOptions(CContentsViewOptions* options) override
    {
        if (m_hasOptions)
            *options = m_options;
    }
    void Zoom(int step) override { m_zoomSteps.push_back(step); }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override { return nullptr; }
    bool IsSearchRunning() override { return false; }
    bool IsResultListReady() override { return false; }
    bool IsExpanded() override { return false; }
    bool IsActive() override { return true; }
    bool HasMessage() override { return true; }
    CString GetMessageTitle() override { return m_title; }
    CString GetMessageDetails() override { return m_details; }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override { return {}; }
    void Notify(int code) override { m_notices.push_back(code); }

    int m_changes = 0;
    CString m_title;
    CString m_details;
    bool m_hasOptions = false;
    CContentsViewOptions m_options;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::vector<int> m_zoomSteps;
    std::vector<int> m_notices;
};

} // namespace SummaryFakes
