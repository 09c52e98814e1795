#pragma once
// A font stored as a setting: its 92-byte LOGFONTW in a byte-list value of the configuration.
#include <windows.h>
#include <boost/shared_ptr.hpp>

#include "ConfigDataMgr.h"

// Bytes of a font setting: the LOGFONTW as it lies in memory.
const size_t FONT_SETTING_SIZE = 92;
static_assert(sizeof(LOGFONTW) == FONT_SETTING_SIZE, "a font setting is a LOGFONTW");

// A new byte list of the font's 92 bytes; 92 zero bytes without a font. Never empty.
boost::shared_ptr<CT_BYTELIST> LogFontToByteList(const LOGFONTW* font);
// The font of a setting; a value that is absent or not exactly 92 bytes gives the fallback font
// (height 10, weight 400, DEFAULT_CHARSET, "Courier New") and false.
[[nodiscard]] bool ByteListToLogFont(const boost::shared_ptr<CT_BYTELIST>& value, LOGFONTW* font);
