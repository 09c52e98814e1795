/*
 * Fills a combo from a history source, once on attaching and again at each drop-down, with every
 * text passing through the virtual GetTextProvider.
 */
#include "RegLoadedCombo.h"
#include "ComboHelpers.h"

IMPLEMENT_DYNAMIC(CRegLoadedCombo, CAutoSelectionCombo)

BEGIN_MESSAGE_MAP(CRegLoadedCombo, CAutoSelectionCombo)
    ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CRegLoadedCombo::CRegLoadedCombo()
{
}

CRegLoadedCombo::~CRegLoadedCombo()
{
}

HRESULT CRegLoadedCombo::AttachListSource(const boost::shared_ptr<INTERNAL_IFC::ILoadComboReg>& source)
{
    m_source = source;
    if (!m_source)
        return S_OK;
    return m_source->LoadCombo(this, false, GetTextProvider());
}

INTERNAL_IFC::ComboTextProvider CRegLoadedCombo::GetTextProvider()
{
    return [](const CString& text) { return text; };
}

CString CRegLoadedCombo::GetCurrentText()
{
    CString text;
    GetWindowText(text);
    return text;
}

BOOL CRegLoadedCombo::OnDropDown()
{
    CCustomComboBox::OnDropDown();
    if (m_source) {
        m_source->LoadCombo(this, true, GetTextProvider());
        // Comes after the refill, so that the width is adjusted for the new items.
        AdjustComboDroppedWidth(this);
    }
    // FALSE lets the parent window receive the drop-down notification too.
    return FALSE;
}

HBRUSH CRegLoadedCombo::OnCtlColor(CDC*, CWnd*, UINT)
{
    // Default passes the current message on with its original parameters; its result is the brush.
    return (HBRUSH)Default();
}
