#pragma once
// Settler: the registry of managers, language texts, the log and configuration stores.
#include <windows.h>
#include <string>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "DisplayErr.h"
#include "GlobalMgr.h"
#include "LanguageMgr.h"
#include "LogMgr.h"

namespace SETTLER {

// The process-wide global manager (the log manager registered as number 2) and, through languageMgr,
// the language manager over the language file of the application folder. Every call gives the same objects.
boost::shared_ptr<INTERNAL_IFC::IGlobalMgr> GetGlobalMgr(boost::shared_ptr<RES::ILanguageMgr>& languageMgr);

// Replaces the "{n}" placeholders of the window's caption and of its child controls' texts with text n of
// that dialog (ILanguageMgr::GetDialogText(dialogId, n)). A placeholder without a text stays and is logged.
[[nodiscard]] HRESULT TranslateDialog(int dialogId, HWND hwnd);
// Replaces the "{n}" placeholders of the menu's items (and those of its submenus) with text n of that menu.
[[nodiscard]] HRESULT TranslateMenu(int menuId, HMENU hMenu);

// The application's folder (that of the running program), without a trailing backslash.
[[nodiscard]] HRESULT GetAppPath(std::wstring& path);

// An empty configuration store held in memory only.
[[nodiscard]] HRESULT CreateBlankConfigDataMgr(boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& configMgr);

// A configuration store kept in filePath (empty: "Vantrel.cfg" in the profile folder). Every change is
// written at once and atomically; an unreadable file is moved aside (".bad" appended), logged, and the
// store starts empty.
[[nodiscard]] HRESULT CreateConfigDataMgr(const std::wstring& filePath,
                                          boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& configMgr);

// Where configuration stores tell the user, once until a write succeeds again, that changes could not be
// saved (a full, read-only or locked profile folder). Empty: only the log is told.
void SetConfigFailureSink(const boost::shared_ptr<IDisplayErr>& sink);

// A log manager writing to "Vantrel.log" in folder (empty: the "Logs" folder of the profile folder).
[[nodiscard]] HRESULT CreateLogMgr(const std::wstring& folder, boost::shared_ptr<INTERNAL_IFC::ILogMgr>& logMgr);

// A language manager over a language file (empty: "lang\english.txt" in the application folder).
// A file that cannot be read gives a manager without texts.
[[nodiscard]] HRESULT CreateLanguageMgr(const std::wstring& filePath,
                                        boost::shared_ptr<RES::ILanguageMgr>& languageMgr);

// The product's folder under the user's profile (%VANTREL_PROFILE_DIR% when set, else
// the local application data folder + "\Vantrel"); created when missing.
[[nodiscard]] HRESULT GetProfileFolder(std::wstring& folder);
// The log folder: the profile folder + "\Logs"; created when missing.
[[nodiscard]] HRESULT GetLogFolder(std::wstring& folder);

} // namespace SETTLER
