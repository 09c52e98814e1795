#pragma once
// A static control drawn as an etched line: horizontal with an optional caption, or vertical when it is taller
// than wide. Owners subclass a static control of their dialog template with it.
#include <afxwin.h>
#include <afxcmn.h>
#include <BCGCBProInc.h>

class CSeparator : public CBCGPStatic {
public:
    CSeparator() {}

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
