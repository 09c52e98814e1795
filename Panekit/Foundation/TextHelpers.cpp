/*
 * Splits and joins paths, and cuts a text into tokens. TokenizeString leaves the searching to
 * TokenizeScan, which works on views of the CString buffers, and turns the ranges it gets back
 * into CStrings appended to the caller's vector.
 */
#include "TextHelpers.h"

#include "CCPException.h"
#include "TokenizeScan.h"

#include <string_view>

namespace {

const HRESULT E_INVALID_SEPARATOR = static_cast<HRESULT>(0x80040602);

std::wstring_view ViewOf(const CString& text)
{
    return std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

} // namespace

bool SplitPath(CString path, CString* folder, CString* fileName, CString* title)
{
    // path is a copy, so an output may point at the caller's own string.
    path.TrimRight(L'\\');
    const int last = path.ReverseFind(L'\\');
    if (last < 0)
        return false;
    if (folder) {
        // A root such as "C:\" keeps its backslash.
        *folder = path.Find(L'\\', 2) == last ? path.Left(last + 1) : path.Left(last);
    }
    if (!fileName && !title)
        return true;
    const CString name = path.Mid(last + 1);
    if (fileName)
        *fileName = name;
    if (title) {
        // The last dot counts unless it comes first: "a.tar.gz" gives "a.tar", while ".profile"
        // stays whole.
        const int dot = name.ReverseFind(L'.');
        *title = dot >= 1 ? name.Left(dot) : name;
    }
    return true;
}

CString AppendToPath(const CString& folder, const CString& name)
{
    // This path returns name untouched, trailing backslashes included. A folder of white space
    // only goes on below and adds no backslash.
    if (folder.IsEmpty())
        return name;
    CString result = folder;
    result.Trim();
    if (!result.IsEmpty() && result[result.GetLength() - 1] != L'\\')
        result += L'\\';
    result += name;
    result.TrimRight(L'\\');
    return result;
}

void TokenizeString(const CString& text, const CString& separator, std::vector<CString>& tokens, bool skipEmpty,
                    bool honourQuotes, bool keepQuotes)
{
    if (separator.IsEmpty())
        throw CCP_Exception(E_INVALID_SEPARATOR, L"Checking that valid separator specified", GetLastError(), false,
                            __LINE__);
    const std::wstring_view sep = ViewOf(separator);
    auto add = [&](const wchar_t* begin, size_t length) {
        if (length > 0 || !skipEmpty)
            tokens.emplace_back(begin, static_cast<int>(length));
    };

    // Without a quote in the text the grouping would change nothing, so the cheaper plain split is
    // used.
    if (!honourQuotes || text.Find(L'"') < 0) {
        tokens.reserve(tokens.size() + TokenizeScan::CountSeparators(ViewOf(text), sep) + 1);
        TokenizeScan::SplitPlain(ViewOf(text), sep, add);
        return;
    }
    // With ";" as separator and quotes dropped, a;"b;c" becomes a;b;c with index 3 guarded. The
    // only split is at 1, which gives "a" and "b;c".
    const TokenizeScan::QuotedText grouped = TokenizeScan::GroupQuotes(ViewOf(text), sep, keepQuotes);
    const std::vector<size_t> splits = TokenizeScan::FindSplits(grouped, sep);
    tokens.reserve(tokens.size() + splits.size() + 1);
    size_t start = 0;
    for (size_t split : splits) {
        add(grouped.text.data() + start, split - start);
        start = split + sep.size();
    }
    add(grouped.text.data() + start, grouped.text.size() - start);
}
