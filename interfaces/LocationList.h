#pragma once
// The folders a search looks in, as the look-in combo writes them: "C:\a;D:\b", each with or without its
// sub-folders, and folders to leave out.
#include <afx.h>
#include <vector>

namespace INTERNAL_IFC {

class ILocationList
{
public:
    virtual ~ILocationList() {}
    // Replaces the list with the locations of a text; a failure code with nothing changed for bad text.
    virtual HRESULT Parse(const CString& text) = 0;
    // Included locations.
    virtual int GetCount() = 0;
    // Form 0: the first location alone (the start of a folder picker); form 1: the whole list as text that
    // Parse reads back.
    virtual CString GetText(int form) = 0;
    // The four lists in this order: included folders, excluded folders, included ";" list, excluded ";" list.
    virtual void GetLists(int flags, std::vector<CString>* included, std::vector<CString>* excluded,
                          std::vector<CString>* includedList, std::vector<CString>* excludedList) = 0;
    virtual void SetLists(const std::vector<CString>& included, const std::vector<CString>& excluded,
                          const std::vector<CString>& includedList, const std::vector<CString>& excludedList) = 0;
    // An included location and whether its sub-folders are searched too.
    virtual HRESULT GetAt(int index, CString* path, bool* subFolders) = 0;
    virtual void Add(const CString& path, bool subFolders) = 0;
    virtual void GetExcluded(std::vector<CString>* paths) = 0;
};

} // namespace INTERNAL_IFC
