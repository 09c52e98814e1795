/*
 * Turns a font into the raw bytes kept as a setting and back, by plain memory copy in both
 * directions.
 */
#include "FontSetting.h"

#include <boost/make_shared.hpp>
#include <cstring>
#include <cwchar>

boost::shared_ptr<CT_BYTELIST> LogFontToByteList(const LOGFONTW* font)
{
    boost::shared_ptr<CT_BYTELIST> bytes = boost::make_shared<CT_BYTELIST>(FONT_SETTING_SIZE, 0);
    if (font)
        std::memcpy(bytes->data(), font, FONT_SETTING_SIZE);
    return bytes;
}

bool ByteListToLogFont(const boost::shared_ptr<CT_BYTELIST>& value, LOGFONTW* font)
{
    if (value && value->size() == FONT_SETTING_SIZE) {
        std::memcpy(font, value->data(), FONT_SETTING_SIZE);
        // A stored face name without its zero would be read past the structure's end.
        font->lfFaceName[LF_FACESIZE - 1] = L'\0';
        return true;
    }
    // Clearing everything first leaves the width, the style flags and the unused face name
    // characters zero, so the caller gets a fully set font along with false.
    std::memset(font, 0, sizeof(*font));
    font->lfHeight = 10;
    font->lfWeight = FW_NORMAL;
    font->lfCharSet = DEFAULT_CHARSET;
    wcscpy_s(font->lfFaceName, LF_FACESIZE, L"Courier New");
    return false;
}
