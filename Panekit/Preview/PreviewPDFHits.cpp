/*
 * Turns the meta data of a PDF into the places of search hits on its pages. LoadMetaData has to
 * run first: it fills the text that the page queries search by position. GetHitPositions parses a
 * page's block into segments, kept in m_pages, and splits each hit over them; GetHitRows reads the
 * same block in place for vertical extents alone and answers false where the full way must do it.
 * Both add the page's start from the page offset table and share one walk over the hits. Caches
 * fill on first use without a lock, so calls on one object must not overlap.
 */
#include "PreviewPDFHits.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "FileStreamFunc.h"
#include "Linecraft.h"
#include "ProgressHelper.h"
#include "Rivulet.h"

namespace {
const HRESULT E_PREVIEW_META = static_cast<HRESULT>(0x80040612);
const HRESULT E_PREVIEW_NO_SOURCE = static_cast<HRESULT>(0x80040608);
// 500 MiB. The bound also keeps the later casts of the size to int and ULONG lossless.
const uint64_t kMaxMetaBytes = 524288000;
const char kMarker[] = "pdfmeta";
const char kOffsetOpen[] = "<pageoffset>";
const char kOffsetClose[] = "</pageoffset>";
// Used for a null line and for a line that gives no colour source.
const COLORREF kDefaultHitColor = 0xF7ED94;

// The text holds no zero byte (LoadMetaData ends it at the first).
int FindIn(const CStringA& text, const char* what, int start = 0)
{
    // A start equal to the length is allowed: the search then sees only the terminator and answers
    // -1. A start of -1 handed on from a failed search is refused here.
    if (start < 0 || start > text.GetLength())
        return -1;
    const char* base = text.GetString();
    const char* found = std::strstr(base + start, what);
    return found ? static_cast<int>(found - base) : -1;
}

boost::shared_ptr<CDisplayToLog> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}
} // namespace

CPreviewPDFHits::CPreviewPDFHits() = default;
CPreviewPDFHits::~CPreviewPDFHits() = default;

// Replaces out only after a successful read; on a failure, and also for an empty stream (which
// answers S_OK), out keeps what it held. Errors are thrown inside and reach the caller through hr,
// which the catch clauses are given.
HRESULT ReadStreamIntoString(INTERNAL_IFC::IFileStream* stream, CStringA& out)
{
    HRESULT hr = S_OK;
    try {
        if (!stream)
            ThrowIfFailed(E_POINTER, L"Seeking to start of stream", __LINE__);
        ThrowIfFailed(stream->Seek(0, STREAM_SEEK_SET, nullptr), L"Seeking to start of stream", __LINE__);
        uint64_t size = 0;
        ThrowIfFailed(GetStreamSize(stream, size), L"Getting stream size", __LINE__);
        if (size > kMaxMetaBytes)
            ThrowIfFailed(E_PREVIEW_META, L"Checking stream size", __LINE__);
        if (size == 0)
            return S_OK;
        CStringA bytes;
        char* buffer = bytes.GetBuffer(static_cast<int>(size));
        ULONG read = 0;
        hr = stream->Read(buffer, static_cast<ULONG>(size), &read);
        // Released before hr is checked, so that the string is in order again on the failure path
        // too. The length is set to the bytes really read, and never beyond the size asked for.
        bytes.ReleaseBuffer(static_cast<int>(std::min<uint64_t>(read, size)));
        ThrowIfFailed(hr, L"Reading stream into string", __LINE__);
        out = bytes;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Success does not mean there is text: a hit source that is no IMetaDataSource, or one that gives
// no file, answers without loading. The marker position, page offsets and page blocks derived from
// the text are not reset here, so this belongs before the first page query.
HRESULT CPreviewPDFHits::LoadMetaData(const boost::shared_ptr<ITextLineList>& hitSource)
{
    HRESULT hr = S_OK;
    try {
        if (!hitSource)
            ThrowIfFailed(E_PREVIEW_NO_SOURCE, L"Checking open file", __LINE__);
        boost::shared_ptr<INTERNAL_IFC::IMetaDataFile> file;
        if (auto* source = dynamic_cast<INTERNAL_IFC::IMetaDataSource*>(hitSource.get())) {
            hr = source->GetMetaDataFile(&file);
            ThrowIfFailed(hr, L"Getting meta data file", __LINE__);
        }
        if (!file)
            return hr;
        boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
        ThrowIfFailed(RIVULET::OpenRead(file->GetPath(), 0, &stream), L"Opening meta file stream", __LINE__);
        hr = ReadStreamIntoString(stream.get(), m_metaText);
        ThrowIfFailed(hr, L"Load data XML", __LINE__);
        // The text is searched as a zero-terminated string: a zero byte ends it for every search.
        const int zero = static_cast<int>(std::strlen(m_metaText.GetString()));
        if (zero < m_metaText.GetLength())
            m_metaText = m_metaText.Left(zero);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// The table is parsed at the first call and kept. m_pageOffsets is set only after Load succeeded,
// so a failed attempt leaves nothing behind and the next call tries again.
HRESULT CPreviewPDFHits::GetPageOffsets(boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset>& out)
{
    HRESULT hr = S_OK;
    try {
        if (!m_pageOffsets) {
            const int start = FindIn(m_metaText, kOffsetOpen);
            if (start < 0)
                ThrowIfFailed(E_PREVIEW_META, L"Looking for page offset data", __LINE__);
            const int end = FindIn(m_metaText, kOffsetClose);
            if (end < 0)
                ThrowIfFailed(E_PREVIEW_META, L"Looking for page offset end", __LINE__);
            // The block handed to Load includes both tags. With the opening tag at 100 and the
            // closing one at 400, the length is 400 - 100 + 13 = 313. A closing tag far enough
            // before the opening one gives no positive length, and Load gets an empty text.
            const int length = end - start + static_cast<int>(sizeof kOffsetClose - 1);
            const CStringA block = length > 0 ? m_metaText.Mid(start, length) : CStringA();
            boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset> table;
            ThrowIfFailed(LINECRAFT::CreateConversionPageOffset(&table), L"Loading offset xml", __LINE__);
            ThrowIfFailed(table->Load(block), L"Loading offset xml", __LINE__);
            m_pageOffsets = table;
            out = m_pageOffsets;
            return S_OK;
        }
        out = m_pageOffsets;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

namespace {
// One fragment of a page block as GetHitRows reads it: its place in the whole text and where its rectangle's
// text lies in the meta text.
struct CRowFragment {
    // Counted from the start of the whole text, not of the page: the page's start is already
    // added.
    int64_t offset;
    int32_t length;
    // An index into the meta text rather than a copy, so a fragment is good only while that text
    // is unchanged.
    int rect;
    int rectLength;
};

// Reads "name='digits'" at at; false unless it is there.
bool ReadNumber(const char* text, int end, int& at, const char* name, int64_t& value)
{
    const int n = static_cast<int>(std::strlen(name));
    if (at + n > end || std::strncmp(text + at, name, static_cast<size_t>(n)) != 0)
        return false;
    // From here on a failure leaves at moved although value is untouched. The caller gives up the
    // whole block then, so it never reads on from such a place.
    at += n;
    const int first = at;
    int64_t read = 0;
    while (at < end && text[at] >= '0' && text[at] <= '9')
        read = read * 10 + (text[at++] - '0');
    // Refuses an empty number, one of more than 18 digits and one without its closing quote.
    if (at == first || at - first > 18 || at >= end || text[at] != '\'')
        return false;
    value = read;
    ++at;
    return true;
}

// The fragments of a block in the one form the search writes: "<pg n='N'>", then "<f o='D' l='D' r='R'/>"
// with R plain ASCII without quotes, markup or entities, then "</pg>". False for anything else, which the
// XML reader may read otherwise.
bool ReadRowFragments(const CStringA& meta, int blockStart, int blockEnd, const CStringA& head, int64_t pageStart,
                      std::vector<CRowFragment>& out)
{
    const char* text = meta.GetString();
    int at = blockStart;
    // head ends with the quote behind the page number but without the bracket, so a block tag with
    // a further attribute fails here and goes to the full way.
    if (std::strncmp(text + at, head.GetString(), static_cast<size_t>(head.GetLength())) != 0 ||
        text[at + head.GetLength()] != '>')
        return false;
    at += head.GetLength() + 1;
    // blockEnd is where the closing tag begins, so the loop must land exactly on it. A fragment
    // that fails midway leaves the earlier ones in out; the caller discards them with the false
    // answer.
    while (at < blockEnd) {
        CRowFragment fragment = {};
        int64_t offset = 0, length = 0;
        if (!ReadNumber(text, blockEnd, at, "<f o='", offset) || !ReadNumber(text, blockEnd, at, " l='", length))
            return false;
        if (at + 4 > blockEnd || std::strncmp(text + at, " r='", 4) != 0)
            return false;
        at += 4;
        fragment.rect = at;
        while (at < blockEnd && text[at] != '\'') {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            if (c <= 0x20 || c > 0x7E || c == '<' || c == '>' || c == '&' || c == '"')
                return false;
            ++at;
        }
        fragment.rectLength = at - fragment.rect;
        if (at + 3 > blockEnd || std::strncmp(text + at, "'/>", 3) != 0)
            return false;
        at += 3;
        // With a page start of 1000, o='12' l='5' becomes offset 1012 and length 5, directly
        // comparable with a hit's place in the text.
        fragment.offset = offset + pageStart;
        fragment.length = static_cast<int32_t>(std::min<int64_t>(INT_MAX, length));
        out.push_back(fragment);
    }
    return at == blockEnd;
}

// The hits of the list's lines that begin in [pageFirst, pageEnd) of the text, in order: visit(line, hit, start,
// length, hitText) for each with text, until the hits pass the page's end or stop() answers true before a line.
template <class Stop, class Visit>
void WalkPageHits(const boost::shared_ptr<ITextLineList>& hitList, int64_t pageFirst, int64_t pageEnd, Stop stop,
                  Visit visit)
{
    // One hit list is reused for all lines. The counters are held apart from the hits, so they are
    // zeroed separately and do not carry over to the next line.
    CTextLineHits hits;
    bool goingOn = true;
    for (int i = 0; i < hitList->GetCount() && goingOn && !stop(); ++i) {
        boost::shared_ptr<INTERNAL_IFC::ITextLine> line;
        hitList->GetAt(&line, i);
        if (!line)
            continue;
        hits.clear();
        std::fill(hits.m_counters.begin(), hits.m_counters.end(), 0);
        boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource> source;
        line->GetHitSource(&source);
        if (!source)
            continue;
        source->GetHits(&hits);
        CString lineText;
        line->GetText(&lineText);
        const int64_t lineStart = std::max<int64_t>(0, line->GetFilePosition());
        for (size_t h = 0; h < hits.size() && goingOn; ++h) {
            const CTextLineHitPtr& hit = hits[h];
            if (!hit)
                continue;
            const int64_t start = lineStart + hit->m_start;
            const int32_t length = hit->m_length;
            // The first hit at or past the page's end stops the whole walk, which is right only
            // while lines and hits come in text order. For a page of [1000, 1500) and a line at
            // 980, a hit at 10 (990) is skipped even if it reaches into the page, one at 30 (1010)
            // is visited, and one at 520 (1500) ends the walk. A page without segments comes with
            // an end of -1, so its first hit ends it.
            goingOn = start < pageEnd;
            if (!goingOn || length <= 0 || start < pageFirst)
                continue;
            const CString hitText = lineText.Mid(hit->m_start, length);
            if (!hitText.IsEmpty())
                visit(line, hit, start, length, hitText);
        }
    }
}

// A fragment's rectangle as ParseFragmentRect reads it, where a failure there (no number, one out of range)
// is false here; without its wide copies, which were most of the cost of a page's rows.
bool ReadRowRect(const char* text, int length, double out[4])
{
    double values[4];
    int piece = 0, start = 0;
    // Runs one step past the last character, so the end of the text closes the last piece as a '+'
    // would. "10+20+30+40" gives four values; a trailing '+' opens a fifth piece and fails, as it
    // does in ParseFragmentRect.
    for (int at = 0; at <= length; ++at) {
        if (at < length && text[at] != '+')
            continue;
        if (piece == 4)
            return false;
        char number[64];
        const int n = at - start;
        if (n >= static_cast<int>(sizeof number)) {
            // Longer than any number the search writes: the reader of the full way decides.
            const CPreviewPDFTextSegment segment(0, 0, CString(CStringA(text, length)));
            try {
                return ParseFragmentRect(segment, out);
            } catch (const std::exception&) {
                return false;
            }
        }
        std::memcpy(number, text + start, static_cast<size_t>(n));
        number[n] = '\0';
        char* end = nullptr;
        // strtod sets errno only on a range error and never clears it, so an old ERANGE would
        // otherwise reject a good number.
        errno = 0;
        values[piece] = std::strtod(number, &end);
        if (end == number || errno == ERANGE)
            return false;
        ++piece;
        start = at + 1;
    }
    if (piece != 4)
        return false;
    std::copy(values, values + 4, out);
    return true;
}
} // namespace

// Adds the second and fourth rectangle values, as top and bottom, of each fragment a hit touches.
// True means rows is complete for the page, possibly with nothing added; false means rows is
// untouched and the caller has to go through GetHitPositions. Nothing is stored in m_pages, so
// this reading leaves the full way's cache as it was.
bool CPreviewPDFHits::GetHitRows(int page, const boost::shared_ptr<ITextLineList>& hitList,
                                 std::vector<std::pair<double, double>>& rows)
{
    try {
        if (!hitList || hitList->GetCount() == 0)
            return true;
        // The full way has already dealt with this page, so its stored result is used rather than
        // a second reading of the block.
        if (m_pages.count(page))
            return false;
        if (m_markerPosition == -1)
            m_markerPosition = FindIn(m_metaText, kMarker);
        // Behind the nearest lower block already found, as GetPageSegments searches.
        int searchStart = m_markerPosition;
        // lower_bound and then one step back gives a page strictly below this one. Starting behind
        // the page's own block, were it already known, would miss it.
        auto lower = m_rowBlockEnds.lower_bound(page);
        if (lower != m_rowBlockEnds.begin())
            searchStart = std::max(searchStart, std::prev(lower)->second);
        auto parsed = m_pages.lower_bound(page);
        if (parsed != m_pages.begin() && std::prev(parsed)->second)
            searchStart = std::max(searchStart, std::prev(parsed)->second->m_blockEnd);
        const int begin = (searchStart >= 0 && searchStart < m_metaText.GetLength()) ? searchStart : 0;
        CStringA head;
        // Pages are zero-based here and one-based in the text. The closing quote belongs to the
        // pattern: page 0 looks for n='1' and so cannot stop at n='12'.
        head.Format("<pg n='%d'", page + 1);
        const int blockStart = FindIn(m_metaText, head.GetString(), begin);
        const int blockEnd = blockStart >= 0 ? FindIn(m_metaText, "</pg>", blockStart) : -1;
        if (blockStart < 0 || blockEnd < 0)
            return false;
        // Without a whole page-offset block the full way fails and says why. Once the table is loaded the
        // block is known to be there: looking for it again went over the meta text for every page.
        if (!m_pageOffsets && (FindIn(m_metaText, kOffsetOpen) < 0 || FindIn(m_metaText, kOffsetClose) < 0))
            return false;
        boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset> table;
        if (FAILED(GetPageOffsets(table)) || !table)
            return false;
        int64_t pageStart = 0;
        table->GetPageStart(page + 1, &pageStart);
        std::vector<CRowFragment> fragments;
        if (!ReadRowFragments(m_metaText, blockStart, blockEnd, head, pageStart, fragments))
            return false;
        // 5 is the length of the closing tag, so a search for a higher page starts right behind
        // this block.
        m_rowBlockEnds[page] = blockEnd + 5;

        // The walk of GetHitPositions over the lines' hits, and the split of each over the fragments.
        std::vector<std::pair<double, double>> found;
        // Collected apart and appended at the end, so an exception halfway leaves rows as it was.
        if (!fragments.empty()) {
            const int64_t pageFirst = fragments.front().offset;
            const int64_t pageEnd = fragments.back().offset + fragments.back().length;
            // Finds the last fragment that begins at or before the offset and answers it only if
            // it reaches beyond the offset. Null means the offset lies before the first fragment
            // or in a gap. The binary search needs the fragments in ascending order of offset.
            auto fragmentAt = [&fragments](int64_t offset) -> const CRowFragment* {
                auto after = std::upper_bound(fragments.begin(), fragments.end(), offset,
                                              [](int64_t at, const CRowFragment& f) { return at < f.offset; });
                if (after == fragments.begin())
                    return nullptr;
                const CRowFragment& f = *(after - 1);
                return f.offset + f.length > offset ? &f : nullptr;
            };
            WalkPageHits(
                hitList, pageFirst, pageEnd, [] { return false; },
                [&](const boost::shared_ptr<INTERNAL_IFC::ITextLine>&, const CTextLineHitPtr&, int64_t start,
                    int32_t length, const CString&) {
                    int64_t position = start;
                    const int64_t hitEnd = start + length;
                    // With fragments [1000, 1010) and [1010, 1015), a hit at 1008 of length 6
                    // gives a row from the first, moves on to 1010 and gives one from the second,
                    // which covers its end at 1014. A gap between fragments ends the hit there. An
                    // unreadable rectangle costs only its own row.
                    while (const CRowFragment* f = fragmentAt(position)) {
                        double rect[4];
                        if (ReadRowRect(m_metaText.GetString() + f->rect, f->rectLength, rect))
                            found.emplace_back(rect[1], rect[3]);
                        const int64_t fragmentEnd = f->offset + f->length;
                        if (fragmentEnd >= hitEnd)
                            break;
                        // The fragment found reaches beyond position, so each round moves forward
                        // and the loop ends.
                        position = fragmentEnd;
                    }
                });
        }
        rows.insert(rows.end(), found.begin(), found.end());
        return true;
    } catch (...) {
        // The full way reports what went wrong.
        return false;
    }
}

// Answers S_OK with a null out for a page that has no block in the text; callers must check both.
HRESULT CPreviewPDFHits::GetPageSegments(int page, boost::shared_ptr<CPreviewPDFPageText>& out)
{
    HRESULT hr = S_OK;
    try {
        // -1 means both not looked for yet and not there, so a text without the marker is searched
        // again at each call.
        if (m_markerPosition == -1)
            m_markerPosition = FindIn(m_metaText, kMarker);
        int searchStart = m_markerPosition;
        boost::shared_ptr<CPreviewPDFPageText> result;
        bool found = false;
        if (!m_pages.empty()) {
            // One step back from upper_bound is the page itself if it is stored, otherwise the
            // nearest lower one. A stored page whose text is null counts as not found and is
            // looked up again from the marker.
            auto at = m_pages.upper_bound(page);
            if (at != m_pages.begin()) {
                --at;
                if (at->first == page && at->second) {
                    result = at->second;
                    found = true;
                } else if (at->first < page && at->second) {
                    // Behind the nearest lower page's block: blocks follow in page order, so the search need not
                    // pass every earlier page's block again (from the lowest one it made a long PDF's pages cost
                    // pages x text).
                    searchStart = at->second->m_blockEnd;
                }
            }
        }
        if (!found)
            ThrowIfFailed(LoadPageSegments(page, searchStart, result), L"Loading page Segment info", __LINE__);
        out = result;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewPDFHits::LoadPageSegments(int page, int searchStart, boost::shared_ptr<CPreviewPDFPageText>& out)
{
    HRESULT hr = S_OK;
    try {
        // A start of -1, when the marker is missing, or one at the end of the text falls back to
        // searching from the beginning.
        const int begin = (searchStart >= 0 && searchStart < m_metaText.GetLength()) ? searchStart : 0;
        CStringA pattern;
        pattern.Format("<pg n='%d'", page + 1);
        boost::shared_ptr<CPreviewPDFPageText> text;
        const int blockStart = FindIn(m_metaText, pattern.GetString(), begin);
        const int blockEnd = blockStart >= 0 ? FindIn(m_metaText, "</pg>", blockStart) : -1;
        if (blockStart >= 0 && blockEnd >= 0) {
            boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset> table;
            ThrowIfFailed(GetPageOffsets(table), L"Getting page offsets", __LINE__);
            int64_t pageStart = 0;
            table->GetPageStart(page + 1, &pageStart);
            ThrowIfFailed(
                CPreviewPDFPageText::ParseSegmentXml(m_metaText, page, blockStart, blockEnd + 5, pageStart, text),
                L"Loading new page Segments", __LINE__);
        }
        // Also stores null for a page without a block. emplace leaves an entry that is already
        // there, so out takes the fresh text and not the stored one.
        m_pages.emplace(page, text);
        out = text;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Hits of one line share one colour object. The cache is keyed by the line alone: a different
// lineColor has no effect on a line already cached until ClearColorCache is called.
std::shared_ptr<Folio::CHighlightColor> CPreviewPDFHits::GetHitColor(
    const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line, uint32_t lineColor)
{
    auto at = m_colors.find(line);
    if (at != m_colors.end())
        return at->second;
    COLORREF hitColor = kDefaultHitColor;
    if (line) {
        boost::shared_ptr<INTERNAL_IFC::ITextLineColorSource> source;
        line->GetColorSource(&source);
        if (source)
            hitColor = source->GetColor();
    }
    auto color = std::make_shared<Folio::CHighlightColor>(hitColor, lineColor);
    m_colors.emplace(line, color);
    return color;
}

void CPreviewPDFHits::ClearColorCache()
{
    m_colors.clear();
}

// Appends to out one entry for each hit that falls on at least one segment, each with its parts,
// its hit and its line's colour. An empty hit list or a page without a block adds nothing and is
// no error.
HRESULT CPreviewPDFHits::GetHitPositions(int page, uint32_t lineColor, const boost::shared_ptr<ITextLineList>& hitList,
                                         PreviewPDFHitPositions& out, INTERNAL_IFC::IWorkProgress* progress)
{
    HRESULT hr = S_OK;
    try {
        if (!hitList || hitList->GetCount() == 0)
            return S_OK;
        boost::shared_ptr<CPreviewPDFPageText> pageText;
        hr = GetPageSegments(page, pageText);
        ThrowIfFailed(hr, L"Getting text Segments for page", __LINE__);
        if (!pageText)
            return hr;
        CProgressHelper helper(progress);
        const PreviewPDFSegmentList& segments = *pageText->m_segments;
        // Stays at -1 for a page without segments, which makes the walk stop at its first hit.
        int64_t pageFirst = -1, pageEnd = -1;
        if (!segments.empty()) {
            pageFirst = segments.front()->m_offset;
            pageEnd = segments.back()->m_offset + segments.back()->m_length;
        }
        PreviewPDFHitPositions found;
        // Cancelling is asked about before each line and merely ends the walk: the hits found
        // until then are still appended, and the result is not turned into a failure.
        WalkPageHits(
            hitList, pageFirst, pageEnd, [&helper] { return helper.IsCancelled(); },
            [&](const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line, const CTextLineHitPtr& hit, int64_t start,
                int32_t length, const CString& hitText) {
                PreviewPDFTextHitList parts;
                pageText->SplitHitOverSegments(start, length, hitText, parts);
                if (!parts.empty())
                    found.push_back(boost::make_shared<CPreviewPDFTextHitSegList>(std::move(parts), hit,
                                                                                  GetHitColor(line, lineColor)));
            });
        out.insert(out.end(), found.begin(), found.end());
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Splits the rectangle text at '+' into exactly four numbers. Two kinds of failure: a wrong count
// of pieces answers false, while a piece that is no number or is out of range makes std::stod
// throw, so callers need a catch as well. out is written only on success.
bool ParseFragmentRect(const CPreviewPDFTextSegment& segment, double out[4])
{
    std::vector<std::wstring> pieces(1);
    for (int i = 0; i < segment.m_rect.GetLength(); ++i) {
        const wchar_t c = segment.m_rect[i];
        if (c == L'+')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    if (pieces.size() != 4)
        return false;
    double values[4];
    for (size_t i = 0; i < 4; ++i)
        values[i] = std::stod(pieces[i]);
    std::copy(values, values + 4, out);
    return true;
}

int PreviewPDFHitLine(int page, double pageHeight, double top, double bottom)
{
    double row = 0;
    if (pageHeight > 0)
        row = std::trunc(((top + (bottom - top) * 0.5) / pageHeight) * 50.0);
    if (!(row >= 0)) // also a middle that is no number
        row = 0;
    // A middle at or below the page's lower edge would give row 50 or more, a line of the next
    // page; it is held at the last row. Capping before the cast also keeps a huge value from
    // overflowing int.
    row = std::min<double>(row, kPreviewPDFLinesPerPage - 1);
    return page * kPreviewPDFLinesPerPage + 1 + static_cast<int>(row);
}

// Adds one line for each part, so a hit over two fragments gives two lines, which may be equal.
// Nothing is sorted or made unique here. A part without a segment or with an unreadable rectangle
// is skipped alone.
void AppendPreviewPDFHitLines(int page, double pageHeight, const PreviewPDFHitPositions& hits, std::vector<int>& lines)
{
    for (const auto& hit : hits) {
        for (const auto& part : hit->m_parts) {
            double rect[4];
            try {
                if (!part->m_segment || !ParseFragmentRect(*part->m_segment, rect))
                    continue;
            } catch (const std::exception&) {
                continue;
            }
            lines.push_back(PreviewPDFHitLine(page, pageHeight, rect[1], rect[3]));
        }
    }
}

// Takes a zero-based line, unlike the one-based result of PreviewPDFHitLine: 125 is page 2, row
// 25, the place that function numbers 126. Lines beyond the last page answer false and leave page
// and row untouched; either pointer may be null.
bool PreviewPDFLinePlace(int line, int pageCount, int* page, int* row)
{
    if (line < 0 || pageCount <= 0 || line / kPreviewPDFLinesPerPage >= pageCount)
        return false;
    if (page)
        *page = line / kPreviewPDFLinesPerPage;
    if (row)
        *row = line % kPreviewPDFLinesPerPage;
    return true;
}
