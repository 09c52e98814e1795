#pragma once
// Splitting an expression into list lines and joining lines back, as the expression editor needs it, and
// where the editor gets the manager that does it.
#include <vector>
#include <afx.h>
#include <boost/shared_ptr.hpp>

namespace INTERNAL_IFC {
class IConfigDataMgr;

class IFileListMgr {
public:
    virtual ~IFileListMgr() {}
    // Whether the expression names a file that holds the list ("=" and a path).
    virtual bool IsFileReference(const CString& expression) = 0;
    virtual HRESULT ExpressionToLines(const boost::shared_ptr<IConfigDataMgr>& config, int type,
                                      const CString& expression, std::vector<CString>* lines) = 0;
    // The lines (separated by "\r\n") as one expression; may choose another type.
    virtual CString LinesToExpression(const CString& text, int type, int* typeOut) = 0;
};
} // namespace INTERNAL_IFC

namespace PANEKIT {
typedef HRESULT (*FileListMgrFactory)(boost::shared_ptr<INTERNAL_IFC::IFileListMgr>* manager);
// The maker of file-list managers; none until the host or Linecraft provides one.
void SetFileListMgrFactory(FileListMgrFactory factory);
HRESULT CreateFileListMgr(boost::shared_ptr<INTERNAL_IFC::IFileListMgr>* manager);
} // namespace PANEKIT
