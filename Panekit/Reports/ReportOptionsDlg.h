#pragma once
// The report options dialog: the format's three options as check boxes and the style's fields, ticked when
// shown, in the order the user drags them into. Nothing is written before OK.
#include <afxwin.h>
#include "BaseTranslateDialog.h"
#include "DragListCtrl.h"
#include "GeometryWnd.h"
#include "Reports.h"
#include "Separator.h"

class CReportFieldListCtrl : public CDragListCtrl {
    DECLARE_DYNAMIC(CReportFieldListCtrl)

protected:
    // A click is the list's own: the dialog never sees it.
    afx_msg void OnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};

class CReportOptionsDlg : public CBaseTranslateDialog {
    DECLARE_DYNAMIC(CReportOptionsDlg)

public:
    explicit CReportOptionsDlg(CWnd* parent = nullptr);
    ~CReportOptionsDlg() override;

    IReport* m_report;
    IReportStyle* m_style;
    IReportFormat* m_format;
    // The check boxes 3047, 3031 and 3033: the format's option bits 2, 1 and 4.
    BOOL m_context;
    BOOL m_headings;
    BOOL m_totals;

    // The check states from the format's bits.
    void ReadOptions();
    CReportFieldListCtrl& GetFieldList() { return m_fieldList; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    GEOMETRY_LAYOUT_HOOKS()

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void FitColumn();

    CSeparator m_upperSeparator;
    CSeparator m_lowerSeparator;
    CReportFieldListCtrl m_fieldList;
};

namespace PANEKIT {
// The dialog over the report's style and format, run modally; its answer (IDOK when the options were written).
INT_PTR RunReportOptionsDialog(IReport* report, IReportStyle* style, IReportFormat* format, CWnd* parent);
} // namespace PANEKIT
