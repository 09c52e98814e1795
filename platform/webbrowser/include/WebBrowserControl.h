#pragma once
// The in-process web browser control: a small HTML engine behind IWebBrowser2 and the MSHTML document
// interfaces. It shows the HTML its host gives it (streams, local files, about:blank); it runs no script
// and fetches nothing from a network.
#include <windows.h>
#include <exdisp.h>
#include <oleidl.h>

#ifdef WEBBROWSER_BUILD
#define WEBBROWSER_API __declspec(dllexport)
#else
#define WEBBROWSER_API __declspec(dllimport)
#endif

// Creates the control as a child window of parent (hidden until shown, sized to rect). site, when given, is
// asked for IDocHostUIHandler (context menu, host flags). The caller owns one reference on *browser;
// releasing the last one destroys the window.
extern "C" WEBBROWSER_API HRESULT WebBrowserCreateControl(HWND parent, const RECT* rect, UINT id, IOleClientSite* site,
                                                          IWebBrowser2** browser, HWND* window);

// The class name of the control's window.
#define WEBBROWSER_WINDOW_CLASS L"Internet Explorer_Server"
// The class name of the print preview window that ExecWB(OLECMDID_PRINTPREVIEW) opens.
#define WEBBROWSER_PREVIEW_CLASS L"WebBrowserPrintPreview"
