#pragma once
// The location cell of the result grid: the folder shortened to the cell's width (path ellipsis, or the right
// end kept, by the "RightAlignLocation" option); the full text shows as a tooltip when shortened.
#include <afxwin.h>
#include <afxcmn.h>
#include <BCGPGridCtrl.h>

class CFileListColumnLocation : public CBCGPGridItem {
    DECLARE_DYNCREATE(CFileListColumnLocation)

public:
    CFileListColumnLocation();

    BOOL OnDrawValue(CDC* pDC, CRect rect) override;

    bool IsTruncated() const { return m_truncated; }
    const CString& GetFullText() const { return m_fullText; }

private:
    // The ShortenTextToFit mode the host's configuration asks for.
    int ReadShortenMode();

    RECT m_cachedRect;
    bool m_truncated;
    CString m_fullText;
};
