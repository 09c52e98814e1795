// The special folders offered for folder lists: the shell's known folders of this user and machine and the
// temporary folder, each entry with one path, found anew at every request.
#include "Linecraft.h"
#include <boost/make_shared.hpp>
#include <shlobj.h>

namespace LINECRAFT {

namespace {

// One row of the folder table; the id is the key that GetFolderText looks up and that each entry
// carries.
struct CKnownFolder {
    int id;
    const wchar_t* name;
    const KNOWNFOLDERID* folder; // null: the temporary folder
};

// FindFolder answers the first row with a matching id, so ids must stay unique. GetFolders lists
// the folders in row order.
const CKnownFolder kFolders[] = {
    {1, L"Desktop", &FOLDERID_Desktop},
    {2, L"Documents", &FOLDERID_Documents},
    {3, L"Downloads", &FOLDERID_Downloads},
    {4, L"Pictures", &FOLDERID_Pictures},
    {5, L"Music", &FOLDERID_Music},
    {6, L"Videos", &FOLDERID_Videos},
    {7, L"User profile", &FOLDERID_Profile},
    {8, L"Application data", &FOLDERID_RoamingAppData},
    {9, L"Local application data", &FOLDERID_LocalAppData},
    {10, L"Program files", &FOLDERID_ProgramFiles},
    {11, L"Windows", &FOLDERID_Windows},
    {12, L"Temporary files", nullptr},
};

// A folder without its trailing backslash, except a drive root ("C:\").
std::wstring WithoutTrailingSlash(std::wstring path)
{
    // "C:\Temp\\" loses both backslashes, while "C:\" has three characters and stays whole: "C:"
    // alone would mean the current folder of that drive.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

// The folder's path when it exists here; empty otherwise.
std::wstring ResolvePath(const CKnownFolder& known)
{
    std::wstring path;
    if (known.folder) {
        // The shell allocates the string and the caller frees it, also after a failed call;
        // CoTaskMemFree accepts null. The existence check is left to the attribute test below,
        // which serves both kinds of row.
        PWSTR found = nullptr;
        if (SUCCEEDED(::SHGetKnownFolderPath(*known.folder, KF_FLAG_DONT_VERIFY, nullptr, &found)) && found)
            path = found;
        ::CoTaskMemFree(found);
    } else {
        wchar_t buffer[MAX_PATH + 1] = {};
        DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
        // On success n is the length without the ending null. When the buffer is too small it is
        // the size needed, which is above MAX_PATH, so the path stays empty.
        if (n > 0 && n <= MAX_PATH)
            path.assign(buffer, n);
    }
    path = WithoutTrailingSlash(path);
    if (path.empty())
        return path;
    // A missing folder and a file of that name both end as an empty path, which makes GetFolders
    // leave the row out.
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::wstring();
    return path;
}

const CKnownFolder* FindFolder(int id)
{
    for (const CKnownFolder& known : kFolders)
        if (known.id == id)
            return &known;
    return nullptr;
}

// Keeps the path as it was when GetFolders ran; a folder deleted later is still given by GetPaths.
class CSpecialFolderEntry : public INTERNAL_IFC::ISpecialFolderEntry {
public:
    CSpecialFolderEntry(int id, const std::wstring& name, const std::wstring& path)
        : m_id(id),
          m_name(name),
          m_path(path)
    {
    }
    HRESULT GetPaths(std::vector<std::wstring>* paths) override
    {
        if (!paths)
            return E_POINTER;
        paths->assign(1, m_path);
        return S_OK;
    }
    int GetId() override { return m_id; }
    std::wstring GetName() override { return m_name; }

private:
    int m_id;
    std::wstring m_name;
    std::wstring m_path;
};

class CSpecialFolderMgr : public INTERNAL_IFC::ISpecialFolder {
public:
    HRESULT GetFolders(std::vector<boost::shared_ptr<INTERNAL_IFC::ISpecialFolderEntry>>* folders) override
    {
        if (!folders)
            return E_POINTER;
        folders->clear();
        for (const CKnownFolder& known : kFolders) {
            std::wstring path = ResolvePath(known);
            if (!path.empty())
                folders->push_back(boost::make_shared<CSpecialFolderEntry>(known.id, known.name, path));
        }
        return S_OK;
    }

    // An unknown id and a known folder that does not exist here both give an empty string.
    std::wstring GetFolderText(int id) override
    {
        const CKnownFolder* known = FindFolder(id);
        return known ? ResolvePath(*known) : std::wstring();
    }

    // A folder list holds one folder a line, blanks at either end not counted.
    std::wstring GetEntryLine(const std::wstring& text) override
    {
        size_t first = text.find_first_not_of(L" \t");
        if (first == std::wstring::npos)
            return std::wstring();
        size_t last = text.find_last_not_of(L" \t");
        return WithoutTrailingSlash(text.substr(first, last - first + 1));
    }
};

} // namespace

HRESULT CreateSpecialFolderMgr(boost::shared_ptr<INTERNAL_IFC::ISpecialFolder>* manager)
{
    if (!manager)
        return E_POINTER;
    *manager = boost::make_shared<CSpecialFolderMgr>();
    return S_OK;
}

} // namespace LINECRAFT
