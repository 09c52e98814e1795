/*
 * Turns one page's XML block of the meta text into a list of fragments and cuts hits along it.
 * ParseSegmentXml shifts each fragment's offset from the page to the whole text, so
 * SplitHitOverSegments can work with offsets in the whole text, asking FindSegmentAt for the
 * fragment under each new position. The fragments stay in the order of the XML and the lookup is a
 * binary search, so it depends on that order being ascending.
 */
#include "PreviewPDFPageText.h"
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <boost/make_shared.hpp>
#include <tinyxml2.h>
#include "ErrorReport.h"

namespace {
const HRESULT E_PREVIEW_SEGMENT_XML = static_cast<HRESULT>(0x80040612);

// The leading decimal integer as the standard conversion reads it; no digits read as 0, never throws.
int64_t LeadingInteger(const char* text)
{
    // A missing attribute arrives as null, which strtoll must not be given.
    if (!text)
        return 0;
    return std::strtoll(text, nullptr, 10);
}

// Bytes that are not UTF-8 fail the conversion and give an empty text.
CString Utf8ToText(const char* text)
{
    CString out;
    if (!text || !*text)
        return out;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    // The count includes the terminating null, so 1 would be an empty text and 0 is a failed
    // conversion.
    if (n <= 1)
        return out;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &wide[0], n) != n)
        return out;
    out = wide.c_str();
    return out;
}
} // namespace

HRESULT CPreviewPDFPageText::ParseSegmentXml(const CStringA& metaText, int page, int blockStart, int blockEnd,
                                             int64_t pageStart, boost::shared_ptr<CPreviewPDFPageText>& out)
{
    HRESULT hr = S_OK;
    try {
        const CStringA block = metaText.Mid(blockStart, blockEnd - blockStart);
        tinyxml2::XMLDocument xml;
        if (xml.Parse(block.GetString(), static_cast<size_t>(block.GetLength())) != tinyxml2::XML_SUCCESS)
            ThrowIfFailed(E_PREVIEW_SEGMENT_XML, L"Parsing Segment position xml", __LINE__);
        auto segments = boost::make_shared<PreviewPDFSegmentList>();
        if (const tinyxml2::XMLElement* pageElement = xml.FirstChildElement()) {
            for (const tinyxml2::XMLElement* f = pageElement->FirstChildElement("f"); f;
                 f = f->NextSiblingElement("f")) {
                // "o" counts from the start of the page: "o" 12 on a page whose text begins at
                // 3000 gives offset 3012.
                const int64_t offset = LeadingInteger(f->Attribute("o")) + pageStart;
                const int64_t length = LeadingInteger(f->Attribute("l"));
                const int32_t length32 =
                    static_cast<int32_t>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, length)));
                segments->push_back(
                    boost::make_shared<CPreviewPDFTextSegment>(offset, length32, Utf8ToText(f->Attribute("r"))));
            }
        }
        out = boost::shared_ptr<CPreviewPDFPageText>(new CPreviewPDFPageText(segments, blockStart, blockEnd, page));
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

boost::shared_ptr<CPreviewPDFTextSegment> CPreviewPDFPageText::FindSegmentAt(int64_t offset) const
{
    if (!m_segments || m_segments->empty())
        return boost::shared_ptr<CPreviewPDFTextSegment>();
    auto after = std::upper_bound(
        m_segments->begin(), m_segments->end(), offset,
        [](int64_t at, const boost::shared_ptr<CPreviewPDFTextSegment>& s) { return at < s->m_offset; });
    if (after == m_segments->begin())
        return boost::shared_ptr<CPreviewPDFTextSegment>();
    // Only the last fragment that begins at or before the offset can hold it. With fragments 0 to
    // 7 and 10 to 14, offset 10 gives the second, while 9 lands on the first, fails the end test
    // and gives empty.
    const boost::shared_ptr<CPreviewPDFTextSegment>& found = *(after - 1);
    if (found->m_offset + found->m_length > offset)
        return found;
    return boost::shared_ptr<CPreviewPDFTextSegment>();
}

int32_t CPreviewPDFPageText::SplitHitOverSegments(int64_t hitStart, int32_t hitLength, const CString& hitText,
                                                  PreviewPDFTextHitList& parts) const
{
    int64_t position = hitStart;
    int64_t remaining = hitLength;
    const int64_t hitEnd = hitStart + hitLength;
    // Each fragment found ends behind position, so every pass moves forward. A hit at 5 of length
    // 10 over fragments [0,8) and [8,20) gives 3 characters at fragment offset 5, then the
    // remaining 7 at offset 0.
    for (;;) {
        boost::shared_ptr<CPreviewPDFTextSegment> segment = FindSegmentAt(position);
        if (!segment)
            break;
        const int64_t segmentEnd = segment->m_offset + segment->m_length;
        const int64_t count = segmentEnd < hitEnd ? segmentEnd - position : remaining;
        parts.push_back(boost::make_shared<CPreviewPDFTextHit>(
            segment, hitText.Mid(static_cast<int>(position - hitStart), static_cast<int>(count)),
            static_cast<int32_t>(position - segment->m_offset)));
        remaining -= count;
        if (segmentEnd >= hitEnd)
            break;
        position = segmentEnd;
    }
    return static_cast<int32_t>(parts.size());
}
