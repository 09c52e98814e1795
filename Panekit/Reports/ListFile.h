#pragma once
// A list's text in a file: written as UTF-8 with a byte-order mark through a Rivulet stream; read back from
// UTF-8 (with or without mark), UTF-16 with its mark, or the system code page.
#include <afx.h>

HRESULT SaveListFile(const CString& path, const CString& text);
HRESULT LoadListFile(const CString& path, CString* text);
