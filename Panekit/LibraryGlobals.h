#pragma once
// The library's process-wide objects that live from load to unload.
#include <boost/shared_ptr.hpp>
#include "GlobalMgr.h"
#include "LanguageMgr.h"

namespace PANEKIT {
// Settler's global manager, obtained at load; may be empty.
const boost::shared_ptr<INTERNAL_IFC::IGlobalMgr>& GetLibraryGlobalMgr();
// Settler's language manager, obtained at load and never replaced; may be empty.
const boost::shared_ptr<RES::ILanguageMgr>& GetLibraryLanguageMgr();
// Language text number, or fallback when there is no language manager or it has no (or an empty) text.
const wchar_t* GetLanguageText(int number, const wchar_t* fallback);
} // namespace PANEKIT
