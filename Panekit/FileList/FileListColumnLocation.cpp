/*
 * Paints a folder cell with its text shortened to the cell's width. Each paint turns the cell
 * value into text and compares it and the width with those of the last shortening; on a
 * difference, or when the label is no longer valid, a new label is made in the configured mode.
 * The base class then does the drawing.
 */
#include "FileListColumnLocation.h"
#include <BCGCBProInc.h>
#include <comdef.h>
#include <new>
#include "CustomListMgr.h"
#include "ShortenText.h"

IMPLEMENT_DYNCREATE(CFileListColumnLocation, CBCGPGridItem)

namespace {
const int kEndEllipsis = 3;

CString ValueText(const _variant_t& value)
{
    if (value.vt == VT_BSTR)
        return CString(value.bstrVal);
    _variant_t text;
    HRESULT hr = ::VariantChangeType(&text, const_cast<VARIANT*>(static_cast<const VARIANT*>(&value)), 0, VT_BSTR);
    if (FAILED(hr))
        throw _com_error(hr);
    return CString(text.bstrVal);
}
} // namespace

CFileListColumnLocation::CFileListColumnLocation() : m_cachedRect(), m_truncated(false)
{
}

int CFileListColumnLocation::ReadShortenMode()
{
    INTERNAL_IFC::ICustomListMgr* manager = dynamic_cast<INTERNAL_IFC::ICustomListMgr*>(GetOwnerList());
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    if (manager)
        manager->GetConfig(&config);
    const int value = config ? config->GetInt(L"Options", L"RightAlignLocation", 0) : 0;
    // A missing configuration and a stored 0 both give mode 3; another value, such as 1, is used
    // as it is.
    return value == 0 ? kEndEllipsis : value;
}

BOOL CFileListColumnLocation::OnDrawValue(CDC* pDC, CRect rect)
{
    CString text;
    try {
        text = ValueText(m_varValue);
    } catch (const std::bad_alloc&) {
        throw _com_error(E_OUTOFMEMORY);
    }
    const int cachedWidth = m_cachedRect.right - m_cachedRect.left;
    // The position is not compared, so scrolling keeps the label. Neither is the mode: a changed
    // option shows once the label is invalidated or the text or width changes.
    if (!m_bLabelValid || rect.Width() != cachedWidth || text != m_fullText) {
        const int mode = ReadShortenMode();
        m_fullText = text;
        CBCGPGridCtrl* grid = GetOwnerList();
        const int margin = grid ? grid->ScaleDpi(grid->GetTextMargin()) : 0;
        // The margin counts on both sides: a 200 pixel cell with a margin of 6 leaves 188 for the
        // text.
        const CString label = ShortenTextToFit(pDC->GetSafeHdc(), mode, m_fullText, rect.Width() - 2 * margin);
        SetLabel(label);
        m_cachedRect = rect;
        m_truncated = label != m_fullText;
    }
    CBCGPGridItem::OnDrawValue(pDC, rect);
    // Set after the base call so that the shortening done here decides the flag, not the base
    // class's own result.
    m_bValueIsTruncated = m_truncated ? TRUE : FALSE;
    return m_bValueIsTruncated;
}
