#pragma once
// The preview window made by the library's factory under a test window, over the host's document after a real
// search of a test folder of pictures (and a text file); the host's result list beside it when a test asks.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <memory>
#include <string>
#include <vector>
#include "HostDocument.h"
#include "HostTasks.h"
#include "NoticePublisher.h"
#include "PreviewHandlerView.h"
#include "PreviewListCtrl.h"
#include "PreviewListWnd.h"
#include "PreviewTestItems.h"
#include "PreviewToolBar.h"
#include "SearchSession.h"

namespace PreviewWindowTest {

typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;

class PreviewWindowFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The preview window by the factory over the host's interfaces; null when it could not be made.
    CPreviewListWnd* MakeWindow();
    // The host's result list (the library's grid) under the parent, left of the preview window.
    CWnd* MakeHostList();
    ItemPtr Find(const wchar_t* name);
    std::wstring NameOf(const ItemPtr& item);
    // The host document's selection becomes these items, as the host's list publishes it.
    void SelectInHost(const std::vector<ItemPtr>& items);
    // The size command of the size menu, as the toolbar's owner gets it.
    void ChooseSize(int size);
    // The preview window is told that the host's selection changed.
    void TellSelectionChanged();
    // The row of the thumbnail list that stands for the item; -1 when none.
    int RowOf(const ItemPtr& item);
    // Pumps until the row shows the final image of its cache; its image index, -1 when it never came.
    int WaitForFinalImage(const ItemPtr& item);
    std::vector<std::wstring> RowTexts();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::unique_ptr<PreviewTest::CPictureFolder> m_pictures;
    boost::shared_ptr<HOST::CHostDocument> m_document;
    boost::shared_ptr<HOST::CRunningTasks> m_tasks;
    boost::shared_ptr<HOST::CNotificationDoc> m_notices;
    std::unique_ptr<HOST::CSearchSession> m_session;
    std::unique_ptr<CWnd> m_parent;
    CPreviewListWnd* m_window = nullptr;
    CWnd* m_hostList = nullptr;
};

} // namespace PreviewWindowTest
