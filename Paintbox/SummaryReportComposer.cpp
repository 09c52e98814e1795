/*
 * Builds the search summary as one HTML page in a string. Compose takes the font, positions and
 * text widths from the layout manager, places the title and detail lines at absolute pixel
 * positions, and puts the error, warning and count tables in one block below them. The Compose
 * functions for the sections return an empty string when they have no rows, and such sections are
 * left out. The helpers differ in who escapes text for HTML, so check that before passing a string
 * on. Compose must set m_iconSize before a section asks for its icon.
 */
#include "SummaryReportComposer.h"
#include <cstdlib>
#include <string>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "GlyphFont.h"
#include "LibraryGlobals.h"
#include "TextHelpers.h"
#include "ViewerStyleFile.h"
#include "XmlEscape.h"

using namespace INTERNAL_IFC;

namespace {

// Pairs a kind number with the number of the language text that names it.
struct KindLabel {
    int kind;
    int text;
};

// The errors section lists the kinds in this order.
const KindLabel kErrorKinds[] = {{1, 637}, {3, 706}, {4, 1061}, {5, 849}, {6, 917}, {8, 744}, {7, 1060}};
// These kinds go to GetItemCount, while those above go to GetMessages, so the same number has a
// different label in each table: kind 1 is text 445 here and 637 there. The order here is the
// order of the rows.
const KindLabel kCountKinds[] = {{1, 445}, {11, 913}, {2, 290}, {3, 117}, {4, 119}, {5, 118},
                                 {6, 291}, {7, 634},  {8, 292}, {9, 450}, {10, 752}};

// The link's href does nothing by itself, so this id is what tells it apart in the page.
const wchar_t kLinkId[] = L"LinkShowErrorReport";

// The result is already escaped for HTML and must not be escaped again.
CString Text(int number)
{
    return EscapeXmlString(PANEKIT::GetLanguageText(number));
}

// A language text with one %s, the value put in as it is.
CString TextWith(int number, const CString& value)
{
    // The result is not escaped. Callers escape the whole text once the value is in it.
    CString text;
    text.Format(PANEKIT::GetLanguageText(number), static_cast<LPCWSTR>(value));
    return text;
}

// Both arguments go in as markup, so plain text must be escaped first; this is what lets
// ErrorReportLink fill a cell. The empty middle cell falls under the 50 pixel spacer in the column
// heads.
CString TwoColumns(const CString& first, const CString& second)
{
    CString row;
    row.Format(L"<tr><td>%s</td><td /><td>%s</td></tr>\r\n", static_cast<LPCWSTR>(first), static_cast<LPCWSTR>(second));
    return row;
}

CString OneColumn(const CString& text)
{
    CString row;
    row.Format(L"<tr><td>%s</td></tr>\r\n", static_cast<LPCWSTR>(text));
    return row;
}

CString ErrorReportLink()
{
    CString link;
    link.Format(L"<a id=\"%s\" href=\"javascript:void(0)\">%s</a>", kLinkId, static_cast<LPCWSTR>(Text(653)));
    return link;
}

CString IconCell(const CString& url, int altText)
{
    // The URL is escaped here because FileUrlFromPath leaves characters such as "&" in it. altText
    // is the number of a language text.
    CString cell;
    cell.Format(L"<td><img src=\"%s\" alt=\"%s\"/></td>", static_cast<LPCWSTR>(EscapeXmlString(url)),
                static_cast<LPCWSTR>(Text(altText)));
    return cell;
}

// An errors or warnings section: its icon and bold heading, then a full-width table of its column heads and rows.
CString MessageSection(const CString& iconUrl, int altText, int heading, const CString& columnHeads,
                       const CString& rows)
{
    // columnHeads and rows are inserted as finished markup, while altText and heading are text
    // numbers. The empty cell in the second row lies under the icon, so the inner table lines up
    // with the heading.
    CString section(L"<table cellpadding=\"2\" cellspacing=\"2\"><tr style=\"font-weight:bold\">");
    section += IconCell(iconUrl, altText);
    section += L"<td>" + Text(heading) + L"</td></tr>";
    section += L"<tr><td></td><td>";
    section += L"<table cellpadding=\"2\" cellspacing=\"2\" style=\"width:100%;\">";
    section += L"<tr style=\"text-decoration:underline;\">" + columnHeads + L"</tr>";
    section += rows;
    section += L"</table></td></tr>\r\n";
    section += L"</table>";
    return section;
}

void Append(std::wstring& page, const wchar_t* text)
{
    page += text;
}

// Nothing is escaped on the way into the page; that is left to the caller.
void Append(std::wstring& page, const CString& text)
{
    page.append(static_cast<LPCWSTR>(text), text.GetLength());
}

void AppendNumber(std::wstring& page, int value)
{
    page += std::to_wstring(value);
}

// One absolutely placed paragraph.
void AppendPlaced(std::wstring& page, int x, int y, const CString& text)
{
    // Takes plain text and escapes it below, unlike the table row helpers. x and y are pixels.
    Append(page, L"<p style=\"position:absolute;left:");
    AppendNumber(page, x);
    Append(page, L"px;top:");
    AppendNumber(page, y);
    Append(page, L"px\">");
    Append(page, EscapeXmlString(text));
    Append(page, L"</p>");
}

int Value(const CMeasurement& measurement)
{
    return measurement.m_value;
}

} // namespace

// The label is not escaped. A kind that is not in the table, such as 2, gives an empty string.
CString CSummaryReportComposer::GetErrorKindLabel(int kind)
{
    for (const auto& entry : kErrorKinds)
        if (entry.kind == kind)
            return PANEKIT::GetLanguageText(entry.text);
    return CString();
}

// Gives 16 at 96 dpi, 24 from 144, 32 from 192 up to and including 280, and 48 from 281.
int CSummaryReportComposer::IconSizeForDpi(int dpiX)
{
    if (dpiX > 280)
        return 48;
    if (dpiX >= 192)
        return 32;
    if (dpiX >= 144)
        return 24;
    return 16;
}

CString CSummaryReportComposer::FileUrlFromPath(const CString& path)
{
    // Blanks, "#", "%" and "?" would end the path or start an escape in the URL; letters beyond ASCII stay
    // as they are, as the shell writes file URLs.
    CString url(L"file:///");
    for (int i = 0; i < path.GetLength(); ++i) {
        wchar_t c = path[i];
        if (c == L'\\') {
            url += L'/';
        } else if (c < 0x80 && (c <= L' ' || c == L'#' || c == L'%' || c == L'?' || c == L'"' || c == 0x7F)) {
            CString escaped;
            escaped.Format(L"%%%02X", static_cast<unsigned>(c));
            url += escaped;
        } else {
            url += c;
        }
    }
    return url;
}

CString CSummaryReportComposer::Count(int value) const
{
    // A negative value is shown as 0, since the cast to an unsigned type would turn -1 into a huge
    // number.
    return FormatNumber(static_cast<uint64_t>(value < 0 ? 0 : value), &m_numberFormat.m_fmt).c_str();
}

// Puts the icon size before the extension: with m_iconSize 24, Error.png becomes Error_24.png in
// the ReportIcons folder. Whether that file exists is not checked here. When hr reports a failure
// the URL is empty, and the section is still composed, with an image that has no source.
CString CSummaryReportComposer::GetIconUrl(const CString& fileName)
{
    CString url;
    HRESULT hr = S_OK;
    try {
        int dot = fileName.ReverseFind(L'.');
        CString title = dot >= 0 ? fileName.Left(dot) : fileName;
        CString extension = dot >= 0 ? fileName.Mid(dot) : CString();
        CString name;
        name.Format(L"%s_%d%s", static_cast<LPCWSTR>(title), m_iconSize, static_cast<LPCWSTR>(extension));
        CString folder;
        ThrowIfFailed(GetInstallFilePath(L"ReportIcons", folder), L"Getting report icon folder", __LINE__);
        url = FileUrlFromPath(folder + L"\\" + name);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    if (FAILED(hr))
        url.Empty();
    return url;
}

// Each message gets its own row with the label of its kind, in the order of kErrorKinds. count is
// a separate total that adds a last row with the report link, so the section can consist of that
// row alone.
CString CSummaryReportComposer::ComposeErrors(ISearchStatistics* statistics, int count)
{
    CString rows;
    for (const auto& entry : kErrorKinds) {
        std::vector<CString> messages;
        if (statistics->GetMessages(entry.kind, &messages) <= 0)
            continue;
        CString label = EscapeXmlString(PANEKIT::GetLanguageText(entry.text));
        for (const auto& message : messages)
            rows += TwoColumns(label, EscapeXmlString(message));
    }
    if (count > 0)
        rows += TwoColumns(EscapeXmlString(TextWith(652, Count(count))), ErrorReportLink());
    if (rows.IsEmpty())
        return CString();
    return MessageSection(GetIconUrl(L"Error.png"), 116, 638,
                          L"<td>" + Text(487) + L"</td><td style=\"width:50px\" /><td>" + Text(541) + L"</td>", rows);
}

// context is only tested: without one there is no warnings section, whatever the statistics hold.
// Here the row with the count and link comes first, before the messages.
CString CSummaryReportComposer::ComposeWarnings(void* context, ISearchStatistics* statistics, int count)
{
    if (!context)
        return CString();
    CString rows;
    if (count > 0)
        rows += TwoColumns(EscapeXmlString(TextWith(658, Count(count))), ErrorReportLink());
    std::vector<CString> messages;
    if (statistics->GetMessages(ISearchStatistics::MESSAGE_WARNING, &messages) > 0)
        for (const auto& message : messages)
            rows += OneColumn(EscapeXmlString(message));
    if (rows.IsEmpty())
        return CString();
    return MessageSection(GetIconUrl(L"Warning.png"), 641, 642, L"<td>" + Text(641) + L"</td>", rows);
}

CString CSummaryReportComposer::ComposeInfo(ISearchStatistics* statistics)
{
    CString rows;
    // 64 bits wide, so that adding up int counts cannot overflow. Kinds with no items get no row,
    // so the total in the heading is the sum of the rows: counts of 3 and 2 give two rows and a
    // total of 5.
    int64_t total = 0;
    for (const auto& entry : kCountKinds) {
        int n = statistics->GetItemCount(entry.kind);
        if (n <= 0)
            continue;
        rows += TwoColumns(Text(entry.text), Count(n));
        total += n;
    }
    if (rows.IsEmpty())
        return CString();
    CString section(L"<table cellpadding=\"2\" cellspacing=\"2\"><tr>");
    section += IconCell(GetIconUrl(L"info.png"), 488);
    CString totalText = FormatNumber(static_cast<uint64_t>(total), &m_numberFormat.m_fmt).c_str();
    section += L"<td style=\"font-weight:bold;\">" + EscapeXmlString(TextWith(635, totalText)) + L"</td>";
    section += L"</tr>\r\n";
    section += L"<tr><td></td><td>";
    section += L"<table cellpadding=\"2\" cellspacing=\"2\"><tr style=\"text-decoration:underline;\">";
    section += L"<td>" + Text(506) + L"</td><td style=\"width:50px\" /><td>" + Text(636) + L"</td></tr>";
    section += rows;
    section += L"</table></td></tr>\r\n";
    section += L"</table>";
    return section;
}

CString& CSummaryReportComposer::Compose(CString& html, const boost::shared_ptr<ILayoutMgr>& layout,
                                         IContentViewDocument* document, void* context, ISearchStatistics* statistics)
{
    html.Empty();
    auto font = layout->GetGlyph(GLYPH_FONT_HEADER);
    // Must come before the GetTextWidth calls below, which measure in the selected font.
    layout->SelectFont(font);
    auto headerStart = layout->GetGlyph(GLYPH_POS_HEADER_START);
    auto lineFeed = layout->GetGlyph(GLYPH_POS_LINE_FEED);
    auto gap = layout->GetGlyph(GLYPH_POS_GAP);
    if (!headerStart)
        return html;
    CMeasurement m;
    // m is scratch space for the three sizes; Value copies each number out before the next call
    // overwrites it.
    const int left = Value(headerStart->GetWidth(m));
    const int smallGap = gap ? Value(gap->GetHeight(m)) : 0;
    const int advance = lineFeed ? Value(lineFeed->GetHeight(m)) : 0;

    LOGFONTW logFont = {};
    if (auto* glyphFont = dynamic_cast<CGlyphFont*>(font.get()))
        logFont = glyphFont->GetLogFont();
    int dpiY = layout->GetDeviceCaps(LOGPIXELSY);
    // Turns the font height from pixels into points. A height of -16 at 96 dpi gives -12, and abs
    // makes it 12, because a LOGFONT height may be negative. An unusable resolution counts as 96
    // dpi.
    int points = std::abs(MulDiv(72, logFont.lfHeight, dpiY > 0 ? dpiY : 96));
    CString face = EscapeXmlString(logFont.lfFaceName);

    std::wstring page;
    page.reserve(4096);
    Append(page, L"<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"></head>"
                 L"<style type=\"text/css\">\r\n");
    Append(page, L"body {margin-left:0px;margin-right:0px;margin-top:0px; margin-bottom:0px; text-align:left; "
                 L"vertical-align:top;");
    Append(page, L" font-family: ");
    Append(page, face);
    Append(page, L", arial; font-size: ");
    AppendNumber(page, points);
    Append(page, L"pt;}");
    Append(page, L" table{ font-size: ");
    AppendNumber(page, points);
    Append(page, L"pt;}");
    Append(page, L" p { white-space: nowrap; }");
    Append(page, L" td { vertical-align:middle; }");
    Append(page, L"</style>\r\n");
    Append(page, L"<body leftmargin=\"1px\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">");
    Append(page, L"<p style=\"font-weight:bold;text-decoration:underline;position:absolute;left:");
    AppendNumber(page, left);
    Append(page, L"px;top:");
    AppendNumber(page, smallGap);
    Append(page, L"px\">");
    Append(page, EscapeXmlString(document->GetMessageTitle()));
    Append(page, L"</p>");

    // With an advance of 16 and a gap of 4, the title stands at 4 and y becomes 44. The loop below
    // adds the gap before each line and the advance and gap after it, so the lines stand at 48,
    // 72, 96 and so on.
    int y = smallGap + 2 * (advance + smallGap);
    // Set before the sections are composed, because GetIconUrl builds the icon file names from it.
    m_iconSize = IconSizeForDpi(layout->GetDeviceCaps(LOGPIXELSX));

    std::vector<CString> pieces;
    TokenizeString(document->GetMessageDetails(), L"\r\n", pieces, false, true, true);
    // All labels are measured before any line is placed, so that the values share one column. A
    // label ends at the first colon: "Path: C:\x" splits into "Path:" and " C:\x". Lines without a
    // colon do not widen the column.
    int labelWidth = 0;
    for (const auto& piece : pieces) {
        int colon = piece.Find(L':');
        if (colon >= 0)
            labelWidth = std::max(labelWidth, layout->GetTextWidth(piece.Left(colon + 1)));
    }
    // Measured in device pixels, as the positions are: the value starts just right of the widest label at
    // every resolution.
    const int valueColumn = labelWidth + layout->GetTextWidth(L"**");
    // The two asterisks measured above only set the space between label and value; they are not
    // written to the page.
    for (const auto& piece : pieces) {
        y += smallGap;
        int colon = piece.Find(L':');
        if (colon >= 0) {
            AppendPlaced(page, left, y, piece.Left(colon + 1));
            AppendPlaced(page, valueColumn, y, piece.Mid(colon + 1));
        } else {
            AppendPlaced(page, left, y, piece);
        }
        y += advance + smallGap;
    }

    if (statistics) {
        std::vector<int> totals;
        statistics->GetTotals(&totals);
        // A shorter answer counts as no warnings and no errors.
        int warnings =
            totals.size() > ISearchStatistics::TOTAL_WARNINGS ? totals[ISearchStatistics::TOTAL_WARNINGS] : 0;
        int errors = totals.size() > ISearchStatistics::TOTAL_ERRORS ? totals[ISearchStatistics::TOTAL_ERRORS] : 0;
        CString errorSection = ComposeErrors(statistics, errors);
        CString warningSection = ComposeWarnings(context, statistics, warnings);
        CString infoSection = ComposeInfo(statistics);
        // Only the block that holds the sections is placed absolutely. The sections follow one
        // another inside it, so their heights need not be known here.
        y += advance + smallGap;
        Append(page, L"\r\n<div style=\"position:absolute;left:");
        AppendNumber(page, left);
        Append(page, L"px;top:");
        AppendNumber(page, y);
        Append(page, L"px\">");
        // The list holds pointers, so the section strings are not copied into it.
        for (const CString* section : {&errorSection, &warningSection, &infoSection})
            if (!section->IsEmpty()) {
                Append(page, *section);
                Append(page, L"<br/>\r\n");
            }
        Append(page, L"</div>\r\n");
    }
    Append(page, L"</body></html>");
    html = page.c_str();
    return html;
}
