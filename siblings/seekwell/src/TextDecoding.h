#pragma once
// How the bytes of a file are read as text: byte-order marks first, then UTF-8 where valid, else the ANSI
// code page. A file holding NUL bytes (outside UTF-16) is binary.
#include <cstddef>
#include <cstdint>
#include <string>

namespace SEEKWELL {

enum class TextEncoding { Binary, Utf8Bom, Utf16LE, Utf16BE, Utf8, Ansi };

struct TextLayout {
    TextEncoding encoding = TextEncoding::Utf8;
    size_t bomLength = 0;
};

// True when every byte is below 0x80.
bool IsAscii(const uint8_t* data, size_t size);
// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const uint8_t* data, size_t size);
// Encoding of a file's bytes; Binary when a file without a UTF-16 mark holds a NUL byte.
TextLayout DetectTextLayout(const uint8_t* data, size_t size);
// The bytes after the mark as UTF-16 text.
std::wstring DecodeText(const uint8_t* data, size_t size, const TextLayout& layout);
// Detects and decodes; returns false (and leaves text empty) for a binary file.
bool DecodeFileText(const uint8_t* data, size_t size, std::wstring& text, TextLayout* layoutOut = nullptr);

std::string EncodeUtf8(const std::wstring& text);
// The text in the ANSI code page; false when a character has no form there.
bool EncodeAnsi(const std::wstring& text, std::string& out);

} // namespace SEEKWELL
