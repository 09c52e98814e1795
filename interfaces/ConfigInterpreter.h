#pragma once
// A named search preset: an expression and its type stored under a name.
#include <afx.h>

namespace INTERNAL_IFC {

class IConfigInterpreter
{
public:
    virtual ~IConfigInterpreter() {}
    // Identifies the preset (case-sensitive).
    virtual CString GetName() = 0;
    virtual CString GetExpression() = 0;
    // The expression type the expression is read with.
    virtual int GetExpressionType() = 0;
};

} // namespace INTERNAL_IFC
