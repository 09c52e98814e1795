#pragma once
#include <afx.h>
#include <string>

namespace LINECRAFT {

// The text's bytes in a TextFormat, its byte-order mark first where the format has one.
HRESULT EncodeText(const CString& text, int format, std::string* bytes);

} // namespace LINECRAFT
