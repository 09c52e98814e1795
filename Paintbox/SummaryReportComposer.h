#pragma once
// Writes the summary page: a bold, underlined title, the detail lines with their values in one column and
// the errors, warnings and information sections, each text escaped.
#include <string>
#include <vector>
#include "NumberFormatStruct.h"
#include "PaintboxSummary.h"

class CSummaryReportComposer : public INTERNAL_IFC::ISummaryReportComposer {
public:
    CSummaryReportComposer() = default;

    CString& Compose(CString& html, const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                     IContentViewDocument* document, void* context, ISearchStatistics* statistics) override;

    // The label of an error kind; "" for a kind that is not an error.
    static CString GetErrorKindLabel(int kind);
    // The icon size the page names its icons by at a horizontal resolution.
    static int IconSizeForDpi(int dpiX);
    // The file: URL of a path, with the characters that would end or change a URL escaped.
    static CString FileUrlFromPath(const CString& path);

    CString ComposeErrors(ISearchStatistics* statistics, int count);
    CString ComposeWarnings(void* context, ISearchStatistics* statistics, int count);
    CString ComposeInfo(ISearchStatistics* statistics);
    // Empty when the icon folder cannot be found (logged).
    CString GetIconUrl(const CString& fileName);

    int GetIconSize() const { return m_iconSize; }

private:
    CString Count(int value) const;

    int m_iconSize = 16;
    CNumberFormatStruct m_numberFormat;
};
