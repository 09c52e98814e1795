#pragma once
// Reports: a report offers styles (what it shows), a style offers formats (how it is written) and keeps its
// fields (the columns, in the order the user chose). The reports manager hands out the report list, stores its
// settings, writes a report of result items into a stream and turns a finished text report into HTML.
// Report objects and a manager are used by one thread at a time; a report run makes a manager of its own.
#include <afx.h>
#include <objidl.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "ContainerItem.h"
#include "FileListDocument.h"
#include "OutputEncoding.h"
#include "SessionSearch.h"
#include "VNStream.h"
#include "WorkProgress.h"

class IReportField {
public:
    virtual ~IReportField() {}
    virtual int GetId() = 0;
    // What the field shows (one of the manager's field kinds).
    virtual int GetKind() = 0;
    virtual const wchar_t* GetName() = 0;
    // The heading of the field's column.
    virtual const wchar_t* GetCaption() = 0;
    // Numbers are right-aligned in text reports.
    virtual bool IsNumeric() = 0;
    // False for a field that is always shown.
    virtual bool CanDeactivate() = 0;
    virtual int GetDefaultPosition() = 0;
    // The field's position in the style can be changed by the user.
    virtual bool IsOrdered() = 0;
    virtual bool IsDefaultActive() = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual int GetPosition() = 0;
    virtual void SetPosition(int position) = 0;
};

// The fields of a style in the order the style keeps them.
class CReportFieldList {
public:
    std::vector<boost::shared_ptr<IReportField>> m_fields;
};

class IReportFormat {
public:
    // Format ids; an HTML report is shown in the HTML view.
    enum { FORMAT_TEXT = 1, FORMAT_CSV = 2, FORMAT_HTML = 3 };
    // Option bits: 1 column headings, 2 context lines around matching lines, 4 totals at the end.
    enum { OPTION_HEADINGS = 1, OPTION_CONTEXT = 2, OPTION_TOTALS = 4 };

    virtual ~IReportFormat() {}
    virtual int GetId() = 0;
    virtual CString GetName() = 0;
    virtual CString GetCaption() = 0;
    virtual bool HasOption(int bit) = 0;
    virtual void SetOption(int bit, bool on) = 0;
    // Without the point.
    virtual CString GetExtension() = 0;
    // A file dialog filter ("Text files (*.txt)|*.txt|").
    virtual CString GetFilter() = 0;
    // Shown but not chosen.
    virtual bool IsGrey() = 0;
};

class IReportStyle {
public:
    virtual ~IReportStyle() {}
    virtual int GetId() = 0;
    virtual CString GetName() = 0;
    virtual HRESULT GetFormats(std::vector<boost::shared_ptr<IReportFormat>>* formats) = 0;
    virtual CString GetDescription() = 0;
    virtual void GetFields(CReportFieldList* fields) = 0;
    // A format of this style; another object is ignored.
    virtual void SetCurrentFormat(IReportFormat* format) = 0;
    // Never null.
    virtual IReportFormat* GetCurrentFormat() = 0;
};

class IReport {
public:
    virtual ~IReport() {}
    virtual CString GetName() = 0;
    virtual CString GetDescription() = 0;
    virtual HRESULT GetStyles(std::vector<boost::shared_ptr<IReportStyle>>* styles) = 0;
    // Never null.
    virtual IReportStyle* GetCurrentStyle() = 0;
    // S_FALSE (nothing changed) when the report has no such style or the style no such format.
    virtual HRESULT SelectStyleAndFormat(int styleId, int formatId) = 0;
    virtual void SetCurrentStyle(IReportStyle* style) = 0;
    virtual void SetUsesSelectedItems(bool selected) = 0;
    virtual bool UsesSelectedItems() = 0;
    // The report reads what a complete search gives (hits and lines of every file).
    virtual bool NeedsCompleteSearch() = 0;
    virtual int GetId() = 0;
    // The report covers the search session's results instead of the result list.
    virtual bool UsesSearchResults() = 0;
    virtual bool IsGrey() = 0;
};

namespace INTERNAL_IFC {

class IReportsMgr {
public:
    virtual ~IReportsMgr() {}
    // Fills the list with the manager's reports, their choices and options read from config (may be null).
    virtual HRESULT GetReportList(const boost::shared_ptr<IConfigDataMgr>& config,
                                  std::vector<boost::shared_ptr<IReport>>* reports) = 0;
    // Stores the choices and options of the list's reports.
    virtual HRESULT SaveReportList(const boost::shared_ptr<IConfigDataMgr>& config,
                                   std::vector<boost::shared_ptr<IReport>>* reports) = 0;
    // Writes the report of the items into the stream as it goes, in the report's current style and format.
    // rowSource, search and progress may be null; reserved is false. S_FALSE when cancelled.
    virtual HRESULT Generate(const boost::shared_ptr<ISessionSearch>& search,
                             const std::vector<boost::shared_ptr<IContainerItem>>& items, IFileListRowSource* rowSource,
                             IReport* report, int tabSize, IVNStream* stream, IOutputEncoding* encoder, bool reserved,
                             IWorkProgress* progress) = 0;
    // The report of the list with that id, or S_FALSE.
    virtual HRESULT FindReport(std::vector<boost::shared_ptr<IReport>>* reports, int id,
                               boost::shared_ptr<IReport>* report) = 0;
    // Restores the report's default choices, options and fields.
    virtual HRESULT ResetReport(IReport* report) = 0;
    // Reads a text report (UTF-8 or with a byte-order mark) from its current position and writes it as an
    // HTML page, encoded by the encoder. S_FALSE when cancelled.
    virtual HRESULT ConvertToHtml(IStream* report, IVNStream* target, IOutputEncoding* encoder,
                                  IWorkProgress* progress) = 0;
};

} // namespace INTERNAL_IFC

namespace INTERNAL_IFC {
using ::IReport;
using ::IReportField;
using ::IReportFormat;
using ::IReportStyle;
} // namespace INTERNAL_IFC
