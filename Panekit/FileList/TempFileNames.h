#pragma once
// Names in the product's temporary folder: new temporary file names, and the file names that a dragged
// virtual item would get there, made from its display name.
#include <afx.h>
#include <string>

class CResultItemWrapper;

// The product's temporary folder, closed by "\", and in it a new name "Vnt_<32 hex digits>.tmp". Either
// output may be null. Only the name is made, no file. Fails when the product has no temporary folder.
[[nodiscard]] HRESULT CreateTempFileNameW(std::wstring* file, std::wstring* folder);
[[nodiscard]] HRESULT CreateTempFileName(CString* file, CString* folder);

// The GUID's 16 bytes in memory order, two lower-case hexadecimal digits each.
std::wstring GuidBytesToHex(const GUID& guid);

// A text longer than maximum (-1: no limit) becomes its head, " - " and its tail, maximum - 2 at most.
CString ShortenMiddle(const CString& text, int maximum);
// Replaces, in place, the characters that a file name cannot hold by look-alikes or blanks.
void SanitizeFileNameChars(CString& text);
// A relative path made from text: every "\"-separated piece sanitised and shortened so that the whole stays
// near 130 characters, pieces joined by "\" with none at the end. A piece that would name the folder itself
// or its parent ("." or "..", or only dots and blanks) becomes "_", and trailing dots and blanks are dropped,
// so the result never climbs out of the folder it is joined to.
CString MakeSafeFileName(const CString& text);
// MakeSafeFileName of the item's display name.
CString GetSafeItemName(CResultItemWrapper& item);

// folder followed by name; E_ACCESSDENIED, path untouched, when the joined path does not lie strictly below
// folder once both are made absolute.
[[nodiscard]] HRESULT JoinBelowFolder(const CString& folder, const CString& name, CString* path);
