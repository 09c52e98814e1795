#pragma once
// The contents view made by the library's factory over the host's contents document, after a real search of
// a small test tree; a parent window that records what the view sends to its host.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "ContentsContext.h"
#include "ContentsView.h"
#include "HostDocument.h"
#include "HostTasks.h"
#include "NoticePublisher.h"
#include "PaneDocuments.h"
#include "SearchSession.h"
#include "TestSupport.h"
#include "TestTree.h"

namespace ContentsTest {

// The host's contents document, with the line view switchable and, when set, a list of the test's own.
class CTestContents : public HOST::CContentsDocument {
public:
    using HOST::CContentsDocument::CContentsDocument;
    bool IsLineView() override { return lineView; }
    INTERNAL_RESULT_LIST::IResultList* GetResultList() override
    {
        return own ? own.get() : HOST::CContentsDocument::GetResultList();
    }
    bool HasMessage() override { return own ? own->GetCount() == 0 : HOST::CContentsDocument::HasMessage(); }
    int GetChangeCount() override
    {
        return HOST::CContentsDocument::GetChangeCount() + (own ? static_cast<int>(own->GetChangeCount()) : 0);
    }
    bool lineView = false;
    boost::shared_ptr<INTERNAL_RESULT_LIST::IResultList> own;
};

// Records the messages the view sends to the host.
class CRecordingParent : public CWnd {
public:
    CRecordingParent();
    ~CRecordingParent() override;
    int openLines = 0;
    std::vector<POINT> menuPoints;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Line numbers of each file's hits in the tree (of 12 lines each): alpha.txt 2, 6, 10; beta.txt 1, 4; gamma.txt
// and delta.txt 3 (two items of the same height).
struct FileSpec {
    const wchar_t* name;
    std::vector<int> hitLines;
};
const std::vector<FileSpec>& TreeFiles();

class ContentsFixture : public testing::Test {
protected:
    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

public:
    typedef std::vector<boost::shared_ptr<CFileGraphic>> ItemGraphics;

protected:
    void SetUp() override;
    void TearDown() override;
    // The view over the whole result list, expanded or not, client size w x h; painted once.
    void MakeView(bool expanded = false, int w = 600, int h = 400);
    // Paints the view now (the screen pass runs).
    void Paint();
    ItemPtr Find(const wchar_t* name);
    std::wstring NameOf(const ItemPtr& item);
    // The screen file graphic of an item; null before the item was shown.
    boost::shared_ptr<CFileGraphic> Graphic(const ItemPtr& item);
    // (file name, line number) of the selection; empty name without one.
    std::pair<std::wstring, int> Selected();
    // Selects line k of item by a click on it.
    void ClickLine(const ItemPtr& item, int k);
    void Key(UINT key);
    // The client-area pixels of the view.
    TestSupport::Image Capture();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::unique_ptr<TESTTREE::CTempTree> m_tree;
    boost::shared_ptr<HOST::CHostDocument> m_document;
    boost::shared_ptr<HOST::CRunningTasks> m_tasks;
    boost::shared_ptr<HOST::CNotificationDoc> m_notices;
    std::unique_ptr<HOST::CSearchSession> m_session;
    std::unique_ptr<CTestContents> m_contents;
    std::unique_ptr<CRecordingParent> m_parent;
    CContentsView* m_view = nullptr;
};

} // namespace ContentsTest
