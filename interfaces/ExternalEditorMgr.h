#pragma once
// The user's external text editor: opening a file at a line in it.
#include <afx.h>

namespace INTERNAL_IFC {

class IExternalEditorMgr
{
public:
    virtual ~IExternalEditorMgr() {}
    // Empty when none is set.
    virtual CString GetEditorCommand() = 0;
    virtual bool HasEditor() = 0;
    // line is one-based.
    virtual HRESULT OpenAtLine(const CString& path, int line) = 0;
};

} // namespace INTERNAL_IFC
