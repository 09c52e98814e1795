#pragma once
// A type-ahead combo whose list is the host's history: filled when the source is attached and again on every
// drop-down.
#include "AutoSelectionCombo.h"
#include <boost/shared_ptr.hpp>
#include "LoadComboReg.h"

class CRegLoadedCombo : public CAutoSelectionCombo {
    DECLARE_DYNAMIC(CRegLoadedCombo)
public:
    CRegLoadedCombo();
    ~CRegLoadedCombo() override;

    // Keeps the source and fills the list from it (an empty source only clears the field).
    virtual HRESULT AttachListSource(const boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>& source);
    // Applied to each history text before it is shown; this one gives the text back unchanged.
    virtual INTERNAL_IFC::ComboTextProvider GetTextProvider();
    virtual CString GetCurrentText();

protected:
    afx_msg BOOL OnDropDown();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    boost::shared_ptr<INTERNAL_IFC::ILoadComboReg> m_source;
};
