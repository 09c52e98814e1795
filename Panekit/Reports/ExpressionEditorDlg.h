#pragma once
// The dialog in which the user edits a search expression in full: as a list of expressions, one per line,
// or as a reference to a file that holds the list ("=" and the file's path), with the expression type.
#include <BCGCBProInc.h>
#include <boost/shared_ptr.hpp>
#include "BaseTranslateDialog.h"
#include "ExpressionComboBox.h"
#include "ExpressionComboHost.h"
#include "FileListMgr.h"
#include "GeometryWnd.h"
#include "RegLoadedCombo.h"

namespace INTERNAL_IFC {
class IConfigDataMgr;
}

class CExpressionEditorDlg : public CBaseTranslateDialog {
public:
    explicit CExpressionEditorDlg(CWnd* parent);
    ~CExpressionEditorDlg() override;

    void Initialize(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, const CString& expression,
                    IExpressionComboHost* host);

    int GetType() const { return m_type; }
    const CString& GetExpression() const { return m_expression; }
    const CString& GetPresetName() const { return m_presetName; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBrowse();
    afx_msg void OnModeChanged();
    DECLARE_MESSAGE_MAP()

    GEOMETRY_LAYOUT_HOOKS()

private:
    bool IsFileReference(const CString& expression);
    void TakeDialogValues();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    boost::shared_ptr<INTERNAL_IFC::IFileListMgr> m_fileListMgr;
    CWnd* m_listBox;
    IExpressionComboHost* m_host;
    int m_type;
    CString m_expression;
    CString m_presetName;
    CRegLoadedCombo m_fileCombo;
    CExpressionComboBox m_typeCombo;
};
