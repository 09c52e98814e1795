#pragma once
// The library's process-wide objects, each one instance from load to unload.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "GlobalMgr.h"
#include "LanguageMgr.h"

class CFontMgr;
class CCustomImageList;
namespace INTERNAL_IFC {
class IAppImageList;
}

namespace PANEKIT {

// Members are released at unload in the reverse of this order: the PDF component's callback object first,
// the language manager last.
struct CLibraryGlobals
{
    // Settler's language manager, obtained at load and never replaced; empty when Settler has none.
    boost::shared_ptr<RES::ILanguageMgr> languageMgr;
    // Settler's global manager, obtained at load; may be empty.
    boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> globalMgr;
    // The file list's small-icon list, made on first use (its maker's deleter runs the virtual destructor).
    boost::shared_ptr<CCustomImageList> smallIconList;
    // The registered window class name of the file viewer's text view; empty until the view registers it.
    CString viewerClassName;
    // Filled by the first successful GetAppImageList.
    boost::shared_ptr<INTERNAL_IFC::IAppImageList> appImageList;
    // Filled on first use and replaced by SetupFontMgr.
    boost::shared_ptr<CFontMgr> fontMgr;
    // The PDF page component's callback object.
    boost::shared_ptr<void> pdfCallback;
};

CLibraryGlobals& Globals();

// Settler's global manager (may be empty).
const boost::shared_ptr<INTERNAL_IFC::IGlobalMgr>& GetLibraryGlobalMgr();
// Settler's language manager (may be empty).
const boost::shared_ptr<RES::ILanguageMgr>& GetLibraryLanguageMgr();
// The text of a language text that is missing and has no English form of its own.
extern const wchar_t kNoLanguage[];
// Language text number, or fallback when there is no language manager or it has no (or an empty) text: the one
// rule for every language text of the library.
const wchar_t* GetLanguageText(int number, const wchar_t* fallback = kNoLanguage);

} // namespace PANEKIT
