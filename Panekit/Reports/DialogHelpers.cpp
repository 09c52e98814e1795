/*
 * Looks up dialog texts, reads window texts and makes message box sinks for the report dialogs.
 */
#include "DialogHelpers.h"
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Settler.h"

namespace PANEKIT {

CString DialogText(UINT dialog, int number)
{
    const boost::shared_ptr<RES::ILanguageMgr>& language = GetLibraryLanguageMgr();
    if (!language)
        return L"<no language>";
    const wchar_t* text = language->GetDialogText((int)dialog, number, -99);
    return text ? text : L"";
}

CString WindowText(CWnd* wnd)
{
    CString text;
    // MFC asserts in GetWindowText when there is no window behind the object, hence the handle
    // test first.
    if (wnd && wnd->GetSafeHwnd())
        wnd->GetWindowText(text);
    return text;
}

boost::shared_ptr<IDisplayErr> MessageBoxSink()
{
    return boost::make_shared<CDisplayMsgBox>();
}

} // namespace PANEKIT
