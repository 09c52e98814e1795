#pragma once
// The host application: owns the configuration, brings the library up and shows its main frame.
#include <afxwin.h>
#include <string>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "HostOptions.h"

class CVantrelApp : public CWinApp
{
public:
    CVantrelApp();
    BOOL InitInstance() override;
    int ExitInstance() override;

    // The application's configuration, kept in the profile folder (the demo's own during the tour).
    const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& Config() const { return m_config; }
    // The folder for "--screenshots DIR"; empty for a normal run.
    const std::wstring& ScreenshotFolder() const { return m_options.screenshotFolder; }
    void SetExitCode(int code)
    {
        m_exitCode = code;
        m_exitCodeSet = true;
    }

private:
    bool ParseCommandLine(std::wstring& error);
    // The profile's settings; for the screenshot tour a fresh copy of the demo's settings.
    void OpenConfiguration();

    // The library's entry in MFC's extension chain, made by PANEKIT::InitializeUILib.
    CDynLinkLibrary* m_panekitLibrary = nullptr;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    HOST::HostOptions m_options;
    int m_exitCode = 0;
    bool m_exitCodeSet = false;
};

CVantrelApp& GetVantrelApp();
