/*
 * Declares a form view with three combo boxes, the calls that fill them and those that read the
 * choice back or apply it. The style list is filled for one given report, with a style id and a
 * format id passed beside it.
 */
#pragma once
// The one-line form over the report: which report, which style with its format, and whether it covers all
// result items or the selected ones. Each change starts the report again through the reports document.
#include <afxwin.h>
#include <boost/shared_ptr.hpp>
#include "BaseFormView.h"
#include "CustomComboBox.h"
#include "GeometryWnd.h"
#include "Reports.h"
#include "ReportsDocViews.h"

class CReportsDoc;

class CReportsSelection : public CBaseFormView, public IReportsSelection {
    DECLARE_DYNCREATE(CReportsSelection)

public:
    enum { IDD = 3514 };

    // A combo box entry that stands for a style and a format at once, so a single choice settles
    // both. The shared pointers keep the two objects alive for as long as the entry exists.
    class CStyleFormat : public CCustomComboBox::CCustomDataEntry {
    public:
        CStyleFormat(const boost::shared_ptr<IReportStyle>& style, const boost::shared_ptr<IReportFormat>& format)
            : m_style(style),
              m_format(format)
        {
        }
        ~CStyleFormat() override;
        CString GetText() override;
        boost::shared_ptr<IReportStyle> m_style;
        boost::shared_ptr<IReportFormat> m_format;
    };

    // The default argument also makes this the default constructor that DECLARE_DYNCREATE needs,
    // while a derived class can pass another dialog template.
    explicit CReportsSelection(UINT templateId = IDD);
    ~CReportsSelection() override;

    HRESULT GetSelectedReport(IReport** out);
    HRESULT ApplySelection();
    HRESULT FillReportList();
    HRESULT FillStyleFormatList(IReport* report, int styleId, int formatId);

    // IReportsSelection
    IReport* GetSelectedReport() override;

    CCustomComboBox& GetReportCombo() { return m_reportCombo; }
    CCustomComboBox& GetStyleCombo() { return m_styleCombo; }
    CCustomComboBox& GetItemsCombo() { return m_itemsCombo; }
    CReportsDoc* GetReportsDoc();

    void OnInitialUpdate() override;

    GEOMETRY_LAYOUT_HOOKS()

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnReportChanged();
    afx_msg void OnSelectionChanged();
    DECLARE_MESSAGE_MAP()

private:
    HRESULT FillStyleFormatSteps(IReport* report, int styleId, int formatId);

    CCustomComboBox m_reportCombo;
    CCustomComboBox m_styleCombo;
    CCustomComboBox m_itemsCombo;
};
