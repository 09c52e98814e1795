#pragma once
// The host as the file viewer sees it: the current result item with its decoded text, the settings, the
// search terms, and what the viewer tells the host.
#include <functional>
#include "FileViewerApp.h"
#include "HostDocument.h"

namespace HOST {

class CViewerItem : public IFileViewerItem
{
public:
    // Reads the item's text now: through its token for an archive entry, as the contents search decoded it.
    explicit CViewerItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetResultItem() override { return m_item; }
    CString GetPath() override { return m_path; }
    CString GetText() override { return m_text; }
    int GetLineCount() override { return m_lines; }
    bool IsNotice() override { return m_notice; }

private:
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    // Holds an extracted copy of an archive entry in being while the item is shown.
    boost::shared_ptr<IAccessToken> m_access;
    CString m_path, m_text;
    int m_lines = 0;
    bool m_notice = false;
};

class CViewerApp : public IFileViewerApp, public IFileViewerApp2
{
public:
    CViewerApp(HWND mainWindow, const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
               const boost::shared_ptr<CHostDocument>& document)
        : m_main(mainWindow), m_config(config), m_document(document)
    {
    }
    // The host's answer to the viewer's wish to reload (set by the window that shows the viewer).
    std::function<void()> onReload;

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    HWND GetMainWindow() override { return m_main; }
    void UpdateHitStatus(int secondaryHits, int primaryHits, int shownHits, bool searchChanged) override;
    void OpenAtLine(int kind, const CString& path, int line) override;
    void Notify(int code) override { m_lastNotify = code; }
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> GetSearchHistory() override { return nullptr; }
    boost::shared_ptr<IFileViewerItem> GetCurrentItem() override { return m_current; }
    boost::shared_ptr<ISearchTermMgr> GetSearchTermMgr() override;
    bool GetWordWrap() override;
    void SetWordWrap(bool wrap) override;

    HRESULT ChangeOpenFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) override;
    void OpenItemAtLine(const boost::shared_ptr<IFileViewerItem>& item, int line) override;

    int LastHitStatus(int which) const { return m_hits[which]; }
    int OpenedLine() const { return m_openedLine; }

private:
    HWND m_main;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<CHostDocument> m_document;
    boost::shared_ptr<IFileViewerItem> m_current;
    int m_hits[3] = {-1, 0, 0};
    int m_lastNotify = 0, m_openedLine = 0;
};

} // namespace HOST
