#pragma once
// The special folders offered by the multiple-folders dialog, and where the dialog gets their manager.
#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <windows.h>

namespace INTERNAL_IFC {

class ISpecialFolderEntry {
public:
    virtual ~ISpecialFolderEntry() {}
    virtual HRESULT GetPaths(std::vector<std::wstring>* paths) = 0;
    virtual int GetId() = 0;
    virtual std::wstring GetName() = 0;
};

class ISpecialFolder {
public:
    virtual ~ISpecialFolder() {}
    // The special folders in display order.
    virtual HRESULT GetFolders(std::vector<boost::shared_ptr<ISpecialFolderEntry>>* folders) = 0;
    // The text that stands for the entry with this id (empty: nothing to add).
    virtual std::wstring GetFolderText(int id) = 0;
    // The folder-list line for such a text.
    virtual std::wstring GetEntryLine(const std::wstring& text) = 0;
};

} // namespace INTERNAL_IFC

namespace PANEKIT {
typedef HRESULT (*SpecialFolderMgrFactory)(boost::shared_ptr<INTERNAL_IFC::ISpecialFolder>* manager);
// The maker of special-folder managers; none until the host or Linecraft provides one, and then the dialog
// reports that the special folders cannot be listed.
void SetSpecialFolderMgrFactory(SpecialFolderMgrFactory factory);
HRESULT CreateSpecialFolderMgr(boost::shared_ptr<INTERNAL_IFC::ISpecialFolder>* manager);
} // namespace PANEKIT
