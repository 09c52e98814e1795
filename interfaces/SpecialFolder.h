#pragma once
// The special folders (the user's documents, the desktop, the program folders, ...) that the multiple-folders
// dialog offers to add to a folder list.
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
    // The text that stands for the entry with this id; empty when there is none (nothing is added).
    virtual std::wstring GetFolderText(int id) = 0;
    // The folder-list line for such a text.
    virtual std::wstring GetEntryLine(const std::wstring& text) = 0;
};

} // namespace INTERNAL_IFC
