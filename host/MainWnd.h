#pragma once
// The host's main frame: a top-level window that will hold the library's windows.
#include <afxwin.h>
#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"

class CMainWnd : public CWnd
{
public:
    // Creates the window at its remembered place (a fixed place for a screenshot run, which remembers nothing).
    BOOL CreateMainWindow(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, bool fixedPlacement);
    // Writes a PNG of each window shown into folder, then closes the application.
    void StartScreenshotTour(const std::wstring& folder);

protected:
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnCountFiles();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::wstring> StatusLines() const;
    void TakeScreenshots();
    void SavePlacement();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    bool m_fixedPlacement = false;
    std::wstring m_screenshotFolder;
};
