// Page text fragments of a PDF result's meta-data text: parsing a page block, finding the fragment at an
// offset and splitting hits over fragments, with damaged blocks.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "PreviewPDFPageText.h"

namespace {

// Parses the whole text as one block behind some leading bytes, as it stands inside a meta-data text.
HRESULT Parse(const std::string& block, int64_t pageStart, boost::shared_ptr<CPreviewPDFPageText>& out)
{
    // These 32 bytes put the block at a nonzero start, so a parser that counted from the front of
    // the text would give the wrong range.
    const std::string lead = "pdfmeta<pageoffset></pageoffset>";
    // A second page element follows the block directly. Parsing must stop at the given end, since
    // reading on would bring in a second root element and a foreign fragment.
    const CStringA meta((lead + block + "<pg n='9'><f o='1' l='1' r=''/></pg>").c_str());
    const int start = static_cast<int>(lead.size());
    // The end is exclusive: start plus the block's size. The page index passed is 4 whatever n the
    // block carries.
    return CPreviewPDFPageText::ParseSegmentXml(meta, 4, start, start + static_cast<int>(block.size()), pageStart, out);
}

// Builds a page straight from (offset, length) pairs without the parser, so the offsets are
// already absolute and no page start is added.
boost::shared_ptr<CPreviewPDFPageText> Page(const std::vector<std::pair<int64_t, int32_t>>& fragments)
{
    auto list = boost::make_shared<PreviewPDFSegmentList>();
    for (const auto& f : fragments)
        list->push_back(boost::make_shared<CPreviewPDFTextSegment>(f.first, f.second, CString(L"1+2+3+4")));
    return boost::shared_ptr<CPreviewPDFPageText>(new CPreviewPDFPageText(list, 0, 0, 0));
}

} // namespace

TEST(PreviewPDFPageText, BlocksParseIntoFragmentsInTheirOrder)
{
    boost::shared_ptr<CPreviewPDFPageText> page;
    // Only the direct "f" children count: the text, the "g" element and the "f" nested inside
    // another one add no fragment, and unknown attributes are ignored. The leading space in ' 20'
    // is skipped when the number is read.
    const std::string block = "<pg n='5' w='3'>text<f o='0' l='10' r='72.5+100+200.25+112'/><g o='3' l='3'/>"
                              "<f o='12' l='4' r='10+20+30+40' x='y'><f o='99' l='1'/></f>"
                              "<f o=' 20' l='5' r='\xC3\xA9+1+2+3'/></pg>";
    ASSERT_EQ(S_OK, Parse(block, 1000, page));
    ASSERT_TRUE(page);
    EXPECT_EQ(4, page->m_page);
    // 32 is the length of the lead text in Parse; the block's bounds are positions in the whole
    // meta-data text.
    EXPECT_EQ(32, page->m_blockStart);
    EXPECT_EQ(32 + static_cast<int>(block.size()), page->m_blockEnd);
    ASSERT_EQ(3u, page->m_segments->size());
    struct Case {
        int64_t offset;
        int32_t length;
        const wchar_t* rect;
    };
    // Offsets are the page start plus the "o" value, for example 1000 + 12 = 1012. The two bytes
    // C3 A9 are UTF-8 and come out as one wide character.
    const Case expected[] = {{1000, 10, L"72.5+100+200.25+112"}, {1012, 4, L"10+20+30+40"}, {1020, 5, L"\u00e9+1+2+3"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto& s = (*page->m_segments)[i];
        EXPECT_EQ(expected[i].offset, s->m_offset);
        EXPECT_EQ(expected[i].length, s->m_length);
        EXPECT_STREQ(expected[i].rect, s->m_rect.GetString());
    }
}

TEST(PreviewPDFPageText, DamagedAttributesReadAsTheStandardConversionReadsThem)
{
    struct Case {
        const char* block;
        int64_t offset;
        int32_t length;
        const wchar_t* rect;
    };
    // With a page start of 100, '12abc' reads as 12 and gives 112, 'x' reads as 0 and gives 100,
    // and '-5' gives 95. The offset is 64 bits wide and takes 99999999999 whole, while the length
    // stops at INT32_MAX. A missing or undecodable rectangle becomes an empty string, but the
    // fragment stays.
    const Case cases[] = {
        {"<pg n='1'><f o='12abc' l='3' r='1+2+3+4'/></pg>", 112, 3, L"1+2+3+4"},
        {"<pg n='1'><f o='x' l='none' r='a+b+c+d'/></pg>", 100, 0, L"a+b+c+d"}, // kept unparsed
        {"<pg n='1'><f o='-5' l='+7'/></pg>", 95, 7, L""},
        {"<pg n='1'><f o='5' l='2' r='1+2'/></pg>", 105, 2, L"1+2"},
        {"<pg n='1'><f r='\xFF\xFE+1+2+3'/></pg>", 100, 0, L""}, // not UTF-8
        {"<pg n='1'><f o='99999999999' l='99999999999' r='9000+9000+9100+9100'/></pg>", 100000000099, INT32_MAX,
         L"9000+9000+9100+9100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        boost::shared_ptr<CPreviewPDFPageText> page;
        ASSERT_EQ(S_OK, Parse(c.block, 100, page));
        ASSERT_EQ(1u, page->m_segments->size());
        const auto& s = page->m_segments->front();
        EXPECT_EQ(c.offset, s->m_offset);
        EXPECT_EQ(c.length, s->m_length);
        EXPECT_STREQ(c.rect, s->m_rect.GetString());
    }
}

TEST(PreviewPDFPageText, BlocksThatAreNotWellFormedFailAndLeaveTheOutValue)
{
    // The second text never closes the quote of its "r" value, and the third gives one element the
    // same attribute twice.
    const char* cases[] = {
        "<pg n='1'><f o='1' l='2' r='1+2+3+4'/>", // truncated: the page element is not closed
        "<pg n='1'><f o='1' l='2' r='1+2+3+4></pg>", "<pg n='1'><f o='1' o='2'/></pg>",
        "", // an empty block is no XML document
    };
    for (const char* block : cases) {
        SCOPED_TRACE(block);
        // The out value starts as a real page, so the pointer comparison below shows that a failed
        // parse neither resets nor replaces it.
        auto kept = Page({{1, 1}});
        boost::shared_ptr<CPreviewPDFPageText> out = kept;
        EXPECT_EQ(static_cast<HRESULT>(0x80040612), Parse(block, 0, out));
        EXPECT_EQ(kept, out);
    }
    // A block without "f" children has no fragments and finds nothing.
    for (const char* block : {"<pg n='1'></pg>", "<pg n='1'>text only</pg>", "<pg n='1'><g o='1' l='9'/></pg>"}) {
        SCOPED_TRACE(block);
        boost::shared_ptr<CPreviewPDFPageText> out;
        ASSERT_EQ(S_OK, Parse(block, 0, out));
        // The list must exist even when it is empty, because the next line dereferences it.
        ASSERT_TRUE(out && out->m_segments);
        EXPECT_TRUE(out->m_segments->empty());
        EXPECT_FALSE(out->FindSegmentAt(0));
    }
}

TEST(PreviewPDFPageText, OffsetsFindTheFragmentThatHoldsThem)
{
    // Fragments cover offset up to, but not including, offset + length: 109 is the last character
    // of the first, 110 the first of the second, and 115 to 129 lie in no fragment.
    auto page = Page({{100, 10}, {110, 5}, {130, 0}, {140, 3}, {140, 6}});
    struct Case {
        int64_t offset;
        int found; // index into the fragments, -1 for none
    };
    const Case cases[] = {
        {99, -1}, {100, 0},  {109, 0},  {110, 1},
        {114, 1}, {115, -1}, {129, -1}, {130, -1}, // a fragment of length 0 holds nothing
        {140, 4},                                  // of two at one offset, the later one
        {145, 4}, {146, -1}, {-1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        auto found = page->FindSegmentAt(c.offset);
        if (c.found < 0)
            EXPECT_FALSE(found);
        else
            EXPECT_EQ((*page->m_segments)[static_cast<size_t>(c.found)], found);
    }
}

TEST(PreviewPDFPageText, HitsSplitOverTheFragmentsTheyCrossUntilTheFirstGap)
{
    struct Part {
        int fragment;
        const wchar_t* text;
        // Counted from the start of the fragment, not of the page.
        int32_t offset;
    };
    struct Case {
        std::vector<std::pair<int64_t, int32_t>> fragments;
        int64_t start;
        int32_t length;
        const wchar_t* text;
        std::vector<Part> parts;
    };
    // In the first case the hit covers 108 to 111: two characters end the first fragment at local
    // offset 8, and two begin the next at 0. In the second, 110 lies in a gap, so the walk ends
    // there and the fragment at 120 gets nothing, although the hit reaches 124. A hit that starts
    // before the first fragment has no parts at all, even where it overlaps one later.
    const Case cases[] = {
        {{{100, 10}, {110, 5}}, 108, 4, L"abcd", {{0, L"ab", 8}, {1, L"cd", 0}}},
        {{{100, 10}, {120, 5}}, 105, 20, L"0123456789abcdefghij", {{0, L"01234", 5}}},
        {{{100, 10}}, 95, 10, L"0123456789", {}},
        {{{100, 10}}, 102, 3, L"xyz", {{0, L"xyz", 2}}},
        {{{100, 2}, {102, 2}, {104, 2}}, 101, 4, L"wxyz", {{0, L"w", 1}, {1, L"xy", 0}, {2, L"z", 0}}},
        {{{100, 10}, {110, 5}}, 108, 4, L"a", {{0, L"a", 8}, {1, L"", 0}}}, // a hit text shorter than the hit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        auto page = Page(c.fragments);
        PreviewPDFTextHitList parts;
        // A part already in the list shows that splitting appends. The returned count is the size
        // of the whole list, this entry included, which is why the checks below read from i + 1.
        parts.push_back(boost::make_shared<CPreviewPDFTextHit>(boost::shared_ptr<CPreviewPDFTextSegment>(), L"", 0));
        EXPECT_EQ(static_cast<int32_t>(1 + c.parts.size()),
                  page->SplitHitOverSegments(c.start, c.length, c.text, parts));
        ASSERT_EQ(1 + c.parts.size(), parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            SCOPED_TRACE(i);
            // Compares pointers: a part shares the page's own fragment object and does not hold a
            // copy.
            EXPECT_EQ((*page->m_segments)[static_cast<size_t>(c.parts[i].fragment)], parts[i + 1]->m_segment);
            EXPECT_STREQ(c.parts[i].text, parts[i + 1]->m_text.GetString());
            EXPECT_EQ(c.parts[i].offset, parts[i + 1]->m_offset);
        }
    }
}
