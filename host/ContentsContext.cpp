/*
 * Gives search results the text lines that surround their hits, reading each result's file again
 * to get them. AddSurroundingLines walks the result list, has ReadLines decode and split a file,
 * searches that same text when the result has no hit list yet, and attaches a Span of lines before
 * and after each hit. A result whose first hit has surrounding lines is passed over, so repeated
 * calls on one selection do not read its file again. Reading and searching happen on the calling
 * thread.
 */
#include "ContentsContext.h"
#include <vector>
#include "ContainerItem.h"
#include "Search.h"
#include "FileSearch.h"
#include "ItemTokens.h"
#include "Linecraft.h"
#include "TextDecoding.h"
#include "TextLines.h"

namespace HOST {

namespace {

// The file's lines, split at CR LF, LF or CR.
bool ReadLines(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, uint64_t sizeLimit,
               std::vector<CString>& lines, CString& whole)
{
    // The file is read from the path its token's access object gives; an item that offers no token
    // or no access counts as unreadable.
    auto* tokenizable = dynamic_cast<INTERNAL_IFC::ITokenizableItem*>(item.get());
    boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
    boost::shared_ptr<IAccessToken> access;
    if (!tokenizable || FAILED(tokenizable->CreateToken(&token, nullptr, nullptr)) || !token ||
        FAILED(token->GetAccess(&access)) || !access)
        return false;
    std::vector<uint8_t> bytes;
    if (!SEEKWELL::ReadWholeFile(static_cast<LPCWSTR>(access->GetPath()), bytes, sizeLimit))
        return false;
    const SEEKWELL::TextLayout layout = SEEKWELL::DetectTextLayout(bytes.data(), bytes.size());
    if (layout.encoding == SEEKWELL::TextEncoding::Binary)
        return false;
    const std::wstring text = SEEKWELL::DecodeText(bytes.data(), bytes.size(), layout);
    // The caller searches this text, and the lines below are cut from the same string, so hit line
    // numbers and line indexes agree.
    whole = CString(text.c_str(), static_cast<int>(text.size()));
    size_t start = 0;
    // The loop runs one step past the last character to store a final line without a line end.
    // "a\r\nb" gives "a" and "b", "a\n" gives "a" and an empty line, and an empty file gives one
    // empty line.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L'\n' || text[i] == L'\r') {
            lines.push_back(CString(text.c_str() + start, static_cast<int>(i - start)));
            // CR LF is stepped over as one line end; otherwise an empty line would appear between
            // the two and shift the later numbers.
            if (i < text.size() && text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            start = i + 1;
        }
    }
    return true;
}

boost::shared_ptr<ITextLineList> Span(const std::vector<CString>& lines, int first, int last)
{
    boost::shared_ptr<ITextLineList> list = LINECRAFT::CreateTextLineList();
    for (int n = first; n <= last; ++n)
        list->Add(LINECRAFT::CreateTextLine(n, -1, lines[static_cast<size_t>(n - 1)], 0, 0, nullptr));
    return list;
}

} // namespace

int AddSurroundingLines(INTERNAL_RESULT_LIST::IResultList* items, int around, int maxItems, uint64_t sizeLimit)
{
    if (!items)
        return 0;
    int done = 0;
    const int count = std::min(items->GetCount(), maxItems);
    for (int i = 0; i < count; ++i) {
        boost::shared_ptr<INTERNAL_IFC::IContainerItem> item = items->GetItem(i);
        auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(item.get());
        if (!file || !file->IsContentSearched())
            continue;
        boost::shared_ptr<ITextLineList> hits = file->GetHitSource();
        // Only the first hit is looked at, since the loop below treats all hits of a file in one
        // go.
        if (hits && hits->GetCount() > 0) {
            ITextLineList::LinePtr first;
            hits->GetAt(&first, 0);
            boost::shared_ptr<ITextLineList> before, after;
            if (first && first->GetSurrounding()) {
                first->GetSurrounding()->GetLinesBefore(&before);
                first->GetSurrounding()->GetLinesAfter(&after);
            }
            if ((before && before->GetCount() > 0) || (after && after->GetCount() > 0))
                continue; // given before
        }
        std::vector<CString> lines;
        CString text;
        if (!ReadLines(item, sizeLimit, lines, text))
            continue;
        if (!hits) {
            // The search keeps no hit lines: they are found again in the text, as the viewer finds them.
            boost::shared_ptr<INTERNAL_IFC::IResultMgr> manager;
            boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
            // A failure at any step leaves the item without a hit list, so a later call tries it
            // again.
            if (FAILED(file->GetResultMgr(&manager)) || !manager || FAILED(manager->CreateContentSearcher(&searcher)) ||
                !searcher || FAILED(searcher->SearchText(text, &hits)) || !hits)
                continue;
            file->SetHitSource(hits);
        }
        const int total = static_cast<int>(lines.size());
        for (int k = 0; k < hits->GetCount(); ++k) {
            ITextLineList::LinePtr line;
            if (FAILED(hits->GetAt(&line, k)) || !line)
                continue;
            const int n = line->GetLineNumber();
            // The number may come from an earlier search, so it is checked against the lines just
            // read before it is used to index them.
            if (n < 1 || n > total)
                continue;
            line->SetSurroundingLines(Span(lines, std::max(1, n - around), n - 1),
                                      Span(lines, n + 1, std::min(total, n + around)));
        }
        ++done;
    }
    return done;
}

} // namespace HOST
