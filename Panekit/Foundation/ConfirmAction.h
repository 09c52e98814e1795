#pragma once
// The confirmation that the user may switch off for the future ("don't ask again").
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"

namespace ActionType {
// Chooses the main icon of the confirmation; any other value shows none.
enum Enum { None = 0, Information = 1, Warning = 2, Error = 3 };
} // namespace ActionType

namespace PANEKIT {
// Asks the user to confirm an action, unless bit 0 of the setting "msg<messageNumber>" in section "Messages" is
// set. 0 (proceed) for OK or without asking, 1 (S_FALSE) when cancelled. The main instruction is language text
// messageNumber. "Don't ask again" is remembered only when the user confirmed.
[[nodiscard]] long ConfirmAction(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, ActionType::Enum type,
                                 int messageNumber, const wchar_t* text, const wchar_t* details);
} // namespace PANEKIT
