#pragma once
// How report and list texts become bytes: an encoder of one kind (the text formats of Linecraft: 0 the
// system code page, 1 UTF-16 LE, 2 UTF-8, 3 UTF-8 with its mark, 4 UTF-16 BE) and the byte-order mark that
// stands before a saved file's bytes. Encoding writes no mark. An encoder is used by one thread at a time.
#include <afx.h>
#include <vector>
#include "VNStream.h"

namespace INTERNAL_IFC {

class IOutputEncoding {
public:
    virtual ~IOutputEncoding() {}
    virtual int GetKind() = 0;
    // Empty for a kind without a mark.
    virtual void GetBOM(std::vector<unsigned char>* bom) = 0;
    // Replaces bytes with the encoded text; a character the code page cannot hold fails with
    // ERROR_NO_UNICODE_TRANSLATION.
    virtual HRESULT Encode(const wchar_t* text, int length, std::vector<unsigned char>* bytes) = 0;
    // Encodes and writes the whole text; a short write fails with STG_E_MEDIUMFULL.
    virtual HRESULT Write(IVNStream* stream, const CString& text) = 0;
    // The Windows code page of the kind (1200 and 1201 for UTF-16).
    virtual UINT GetCodePage() = 0;
};

} // namespace INTERNAL_IFC
