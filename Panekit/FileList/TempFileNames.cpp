// Temporary file names and the file names of dragged virtual items.
#include "TempFileNames.h"

#include <vector>
#include <boost/make_shared.hpp>

#include "ErrorReport.h"
#include "Rivulet.h"
#include "TextHelpers.h"
#include "resultitemwrapper.h"

namespace {

// The length MakeSafeFileName aims at for a whole result; in a path the pieces share it.
const int kSafeNameLength = 130;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}

// Windows drops trailing dots and blanks from a name, and "." and ".." name the folder and its parent: such a
// piece would not be the file the path claims to be, or would leave the folder.
void MakePieceLiteral(CString& piece)
{
    // "report. ." becomes "report", while ".." loses everything and turns into "_".
    piece.TrimRight(L". ");
    if (piece.IsEmpty())
        piece = L"_";
}

std::wstring FullPathOf(const CString& path)
{
    // The first call asks for the size with the terminating null, the second returns the length
    // without it. A second result that is not smaller than the buffer means that the path grew in
    // between, so nothing was written that could be used.
    DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0)
        return std::wstring();
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path, size, &full[0], nullptr);
    if (size == 0 || size >= full.size())
        return std::wstring();
    full.resize(size);
    return full;
}

} // namespace

HRESULT CreateTempFileNameW(std::wstring* file, std::wstring* folder)
{
    HRESULT hr = S_OK;
    try {
        std::wstring path;
        ThrowIfFailed(RIVULET::GetVTLTempPath(path), L"Getting temp path", 1097);
        if (path.empty())
            ThrowIfFailed(E_FAIL, L"Checking for valid temp path", 1108);
        // Exactly one closing backslash, so that the name can be appended directly and the folder
        // is handed out closed.
        if (path.back() != L'\\')
            path += L'\\';
        if (file) {
            GUID guid = {};
            // A failure here throws before either output has been written.
            ThrowIfFailed(CoCreateGuid(&guid), L"Creating GUID for temp name", 1120);
            *file = path + L"Vnt_" + GuidBytesToHex(guid) + L".tmp";
        }
        if (folder)
            *folder = path;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CreateTempFileName(CString* file, CString* folder)
{
    HRESULT hr = S_OK;
    try {
        std::wstring wideFile, wideFolder;
        // An output that the caller does not want is passed on as null, so no GUID is made for a
        // file name nobody asked for.
        ThrowIfFailed(CreateTempFileNameW(file ? &wideFile : nullptr, folder ? &wideFolder : nullptr),
                      L"Getting temp path", 500);
        if (file)
            *file = wideFile.c_str();
        if (folder)
            *folder = wideFolder.c_str();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

std::wstring GuidBytesToHex(const GUID& guid)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&guid);
    std::wstring text;
    text.reserve(sizeof(GUID) * 2);
    for (size_t i = 0; i < sizeof(GUID); ++i) {
        // High half first: byte 0x4F gives "4f". As memory order counts, a Data1 of 0x12345678
        // comes out as "78563412", unlike the usual printed form of a GUID.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

CString ShortenMiddle(const CString& text, int maximum)
{
    if (maximum == -1 || text.GetLength() <= maximum)
        return text;
    // The separator takes 3 characters, and the division rounds down: maximum 130 keeps (130 - 5)
    // / 2 = 62 at each end, 127 in all.
    int keep = (maximum - 5) / 2;
    // Maximum 0 would give -2; with 0 kept, only the separator is left.
    if (keep < 0)
        keep = 0;
    return text.Left(keep) + L" - " + text.Right(keep);
}

void SanitizeFileNameChars(CString& text)
{
    int length = text.GetLength();
    wchar_t* chars = text.GetBuffer(length);
    for (int i = 0; i < length; ++i) {
        wchar_t& c = chars[i];
        // Each character is replaced by exactly one other, so the length never changes: "a<b>:c"
        // becomes "a[b]-c".
        switch (c) {
        case L'"':
            c = L'\'';
            break;
        case L'*':
            c = L'#';
            break;
        case L'/':
        case L':':
        case L'\\':
            c = L'-';
            break;
        case L'<':
            c = L'[';
            break;
        case L'>':
            c = L']';
            break;
        case L'?':
            c = L' ';
            break;
        case L'|':
            c = 0xFFA6;
            break;
        default:
            if (c < 0x20)
                c = L' ';
        }
    }
    // The length is known to be unchanged, so no terminating null has to be searched for.
    text.ReleaseBuffer(length);
}

CString MakeSafeFileName(const CString& text)
{
    if (text.IsEmpty())
        return CString();
    if (text.Find(L'\\') < 0) {
        CString name = text;
        SanitizeFileNameChars(name);
        name = ShortenMiddle(name, kSafeNameLength);
        // Must come last: sanitising can turn a final "?" into a blank, and shortening can leave a
        // new ending, both of which still need trimming.
        MakePieceLiteral(name);
        return name;
    }
    std::vector<CString> pieces;
    TokenizeString(text, L"\\", pieces, true, false, false);
    // A text of 300 characters in 4 pieces gives each a share of 130 / 4 = 32, which ShortenMiddle
    // turns into at most 29. Share 0 means no shortening: the text is short enough, or has more
    // than 130 pieces.
    int share = text.GetLength() > kSafeNameLength && !pieces.empty() ? kSafeNameLength / int(pieces.size()) : 0;
    CString result;
    for (CString& piece : pieces) {
        SanitizeFileNameChars(piece);
        if (share > 0)
            piece = ShortenMiddle(piece, share);
        MakePieceLiteral(piece);
        // A final "\" would make a drop target take the file for a folder.
        if (!result.IsEmpty())
            result += L'\\';
        result += piece;
    }
    return result;
}

CString GetSafeItemName(CResultItemWrapper& item)
{
    return MakeSafeFileName(item.GetDisplayName());
}

HRESULT JoinBelowFolder(const CString& folder, const CString& name, CString* path)
{
    if (!path)
        return E_POINTER;
    CString joined = folder;
    if (!joined.IsEmpty() && joined[joined.GetLength() - 1] != L'\\')
        joined += L'\\';
    joined += name;
    // Compared in absolute form, because only there are ".." pieces resolved; the joined text
    // alone would seem to start with the folder.
    std::wstring base = FullPathOf(folder);
    std::wstring full = FullPathOf(joined);
    if (base.empty() || full.empty())
        return E_ACCESSDENIED;
    // Without the closing backslash "C:\Temp2\x" would pass as lying below "C:\Temp".
    if (base.back() != L'\\')
        base += L'\\';
    // The longer size rules out the folder itself; the comparison ignores case, as Windows file
    // names usually do.
    bool below = full.size() > base.size() && CompareStringOrdinal(full.c_str(), int(base.size()), base.c_str(),
                                                                   int(base.size()), TRUE) == CSTR_EQUAL;
    if (!below)
        return E_ACCESSDENIED;
    *path = joined;
    return S_OK;
}
