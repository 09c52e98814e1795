#pragma once
// One page of a PDF result's meta-data text: the page's text fragments, each a run of the extracted text with
// the rectangle it occupies, and the split of a hit's text range over them.
#include <afx.h>
#include <cstdint>
#include <vector>
#include <boost/shared_ptr.hpp>

// One fragment of the extracted text on its page.
class CPreviewPDFTextSegment {
public:
    CPreviewPDFTextSegment(int64_t offset, int32_t length, const CString& rect)
        : m_offset(offset),
          m_length(length),
          m_rect(rect)
    {
    }
    int64_t m_offset; // in the whole extracted text
    int32_t m_length;
    CString m_rect; // "left+top+right+bottom" in page view space, unparsed
};

// The part of one hit that lies in one fragment.
class CPreviewPDFTextHit {
public:
    CPreviewPDFTextHit(const boost::shared_ptr<CPreviewPDFTextSegment>& segment, const CString& text, int32_t offset)
        : m_segment(segment),
          m_text(text),
          m_offset(offset)
    {
    }
    boost::shared_ptr<CPreviewPDFTextSegment> m_segment;
    CString m_text;
    int32_t m_offset; // from the fragment's first character
};

typedef std::vector<boost::shared_ptr<CPreviewPDFTextSegment>> PreviewPDFSegmentList;
typedef std::vector<boost::shared_ptr<CPreviewPDFTextHit>> PreviewPDFTextHitList;

class CPreviewPDFPageText {
public:
    CPreviewPDFPageText(const boost::shared_ptr<PreviewPDFSegmentList>& segments, int blockStart, int blockEnd,
                        int page)
        : m_segments(segments),
          m_blockStart(blockStart),
          m_blockEnd(blockEnd),
          m_page(page)
    {
    }

    // Parses the page block at [blockStart, blockEnd) of the meta text; pageStart is where the page's text
    // begins in the extracted text. On failure (0x80040612 for a block that is not well-formed XML) out is
    // left as it was and the report goes to the log.
    [[nodiscard]] static HRESULT ParseSegmentXml(const CStringA& metaText, int page, int blockStart, int blockEnd,
                                                 int64_t pageStart, boost::shared_ptr<CPreviewPDFPageText>& out);
    // The fragment that holds the offset, or empty.
    boost::shared_ptr<CPreviewPDFTextSegment> FindSegmentAt(int64_t offset) const;
    // Appends the hit's parts, one per fragment it crosses until the first gap; returns the vector's size.
    int32_t SplitHitOverSegments(int64_t hitStart, int32_t hitLength, const CString& hitText,
                                 PreviewPDFTextHitList& parts) const;

    boost::shared_ptr<PreviewPDFSegmentList> m_segments; // ascending offsets, not overlapping
    int m_blockStart;
    int m_blockEnd; // just past the block's "</pg>"
    int m_page;     // zero-based
};
