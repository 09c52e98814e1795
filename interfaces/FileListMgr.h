#pragma once
// A search expression seen as a list: split into one line per expression and joined back under a type. An
// expression may instead name a file that holds the list ("=" and the file's path).
#include <vector>
#include <afx.h>
#include <boost/shared_ptr.hpp>

namespace INTERNAL_IFC {
class IConfigDataMgr;

class IFileListMgr {
public:
    virtual ~IFileListMgr() {}
    virtual bool IsFileReference(const CString& expression) = 0;
    virtual HRESULT ExpressionToLines(const boost::shared_ptr<IConfigDataMgr>& config, int type,
                                      const CString& expression, std::vector<CString>* lines) = 0;
    // The lines (separated by "\r\n") as one expression; typeOut gets the type it needs, which may differ.
    virtual CString LinesToExpression(const CString& text, int type, int* typeOut) = 0;
};

} // namespace INTERNAL_IFC
