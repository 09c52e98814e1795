#pragma once
// The hit positions of a PDF result: its meta-data text (where each page's text begins in the text the search
// read, and each page's text fragments with their rectangles), and the placing of hits on those fragments.
#include <afx.h>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "FileStream.h"
#include "FolioHighlight.h"
#include "PdfMetaData.h"
#include "PreviewPDFPageText.h"
#include "TextLines.h"
#include "WorkProgress.h"

// The placed parts of one hit.
class CPreviewPDFTextHitSegList {
public:
    CPreviewPDFTextHitSegList(PreviewPDFTextHitList&& parts, const CTextLineHitPtr& hit,
                              const std::shared_ptr<Folio::CHighlightColor>& color)
        : m_parts(std::move(parts)),
          m_hit(hit),
          m_color(color)
    {
    }
    PreviewPDFTextHitList m_parts; // in text order, at least one
    CTextLineHitPtr m_hit;
    std::shared_ptr<Folio::CHighlightColor> m_color;
};

typedef std::vector<boost::shared_ptr<CPreviewPDFTextHitSegList>> PreviewPDFHitPositions;

// Holds one result's meta-data text; pages, the page-offset table and colours fill on demand.
// UI thread only; not safe for concurrent use.
class CPreviewPDFHits {
public:
    CPreviewPDFHits();
    virtual ~CPreviewPDFHits();
    CPreviewPDFHits(const CPreviewPDFHits&) = delete;
    CPreviewPDFHits& operator=(const CPreviewPDFHits&) = delete;

    // Reads the hit source's meta-data file (a hit source without one leaves the text empty).
    HRESULT LoadMetaData(const boost::shared_ptr<ITextLineList>& hitSource);
    // Appends, for each hit of the lines that falls on the zero-based page, its parts per fragment.
    HRESULT GetHitPositions(int page, uint32_t lineColor, const boost::shared_ptr<ITextLineList>& hitList,
                            PreviewPDFHitPositions& out, INTERNAL_IFC::IWorkProgress* progress);
    // One colour object per text line, made at the line's first request.
    std::shared_ptr<Folio::CHighlightColor> GetHitColor(const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line,
                                                        uint32_t lineColor);
    void ClearColorCache();
    HRESULT GetPageSegments(int page, boost::shared_ptr<CPreviewPDFPageText>& out);
    HRESULT LoadPageSegments(int page, int searchStart, boost::shared_ptr<CPreviewPDFPageText>& out);
    HRESULT GetPageOffsets(boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset>& out);
    // The top and bottom of every part that GetHitPositions and AppendPreviewPDFHitLines would give a line for,
    // in their order, read straight from the page's block. False, rows untouched, when the block is missing or
    // not in the form the search writes: the caller then places the hits the full way.
    bool GetHitRows(int page, const boost::shared_ptr<ITextLineList>& hitList,
                    std::vector<std::pair<double, double>>& rows);

    const CStringA& GetMetaText() const { return m_metaText; }

private:
    struct OwnerLess {
        bool operator()(const boost::shared_ptr<INTERNAL_IFC::ITextLine>& a,
                        const boost::shared_ptr<INTERNAL_IFC::ITextLine>& b) const
        {
            return a.owner_before(b);
        }
    };

    CStringA m_metaText;
    int m_markerPosition = -1;
    boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset> m_pageOffsets;
    std::map<int, boost::shared_ptr<CPreviewPDFPageText>> m_pages;
    // Where the blocks GetHitRows read end, by page: later pages are searched for behind them.
    std::map<int, int> m_rowBlockEnds;
    std::map<boost::shared_ptr<INTERNAL_IFC::ITextLine>, std::shared_ptr<Folio::CHighlightColor>, OwnerLess> m_colors;
};

// Reads a whole stream (at most 500 MiB) into out; an empty stream leaves out as it was.
HRESULT ReadStreamIntoString(INTERNAL_IFC::IFileStream* stream, CStringA& out);

// The fragment's rectangle text, four numbers joined by "+" (left, top, right, bottom). False, out untouched,
// when it does not split into four pieces; a piece that holds no number throws std::invalid_argument, one out
// of range std::out_of_range.
bool ParseFragmentRect(const CPreviewPDFTextSegment& segment, double out[4]);

// PDF pages count as 50 lines each; hit lines are one-based.
const int kPreviewPDFLinesPerPage = 50;

// The one-based hit line of a part whose rectangle spans top to bottom on a page of that height. A middle
// outside the page is held to the page's first or last row, so a line never lands on another page.
int PreviewPDFHitLine(int page, double pageHeight, double top, double bottom);

// Appends the hit line of every part of the page's hit positions whose rectangle reads; a part whose
// rectangle does not split into four pieces, or holds a piece that is no number, is left out.
void AppendPreviewPDFHitLines(int page, double pageHeight, const PreviewPDFHitPositions& hits, std::vector<int>& lines);

// The page and row of a zero-based virtual line; false for a negative line or one behind the last of
// pageCount pages, which no page holds.
bool PreviewPDFLinePlace(int line, int pageCount, int* page, int* row);
