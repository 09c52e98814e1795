// Location lists: the folders a search looks in ("C:\a;D:\b", "-" before a folder to leave out).
#include "Seekwell.h"
#include "LocationSpec.h"
#include <mutex>

#ifndef E_BOUNDS
// Defined here for headers that lack it; GetAt returns it for a bad index.
#define E_BOUNDS ((HRESULT)0x8000000BL)
#endif

namespace ODDMENTS {

namespace {
// Keeps the folders to search and to leave out behind one lock, which each public method takes.
// std::mutex is not recursive, so a method that holds it must not call another public one.
class CLocationList : public INTERNAL_IFC::ILocationList
{
public:
    // Parses into a local spec before taking the lock, so a text that names no folder returns
    // E_INVALIDARG and leaves the old lists as they were. A text with only left-out folders is
    // accepted. m_includedList and m_excludedList are not touched.
    HRESULT Parse(const CString& text) override
    {
        SEEKWELL::CLocationSpec spec;
        spec.Parse((LPCWSTR)text);
        if (spec.folders.empty() && spec.excluded.empty())
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(m_lock);
        m_included.clear();
        for (const std::wstring& f : spec.folders)
            m_included.push_back({CString(f.c_str()), true});
        m_excluded.clear();
        for (const std::wstring& e : spec.excluded)
            m_excluded.push_back(CString(e.c_str()));
        return S_OK;
    }
    int GetCount() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return int(m_included.size());
    }
    // Form 0 gives just the first folder, or an empty text when there is none; other forms give
    // the whole list in the syntax that Parse reads.
    CString GetText(int form) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (form == 0)
            return m_included.empty() ? CString() : m_included[0].path;
        CString text;
        auto add = [&](const CString& part) {
            if (!text.IsEmpty())
                text += L";";
            // A ";" inside a path would split it when read back, so the part is quoted. The "-"
            // ends up inside the quotes, as in "-C:\a;b", which still works because
            // CLocationSpec::Parse drops the quotes before it looks for the "-".
            text += part.Find(L';') >= 0 ? L"\"" + part + L"\"" : part;
        };
        for (const Entry& e : m_included)
            add(e.path);
        for (const CString& e : m_excluded)
            add(L"-" + e);
        return text;
    }
    // Each pointer may be null to skip that list. The subfolder flags are not handed out here;
    // GetAt gives them.
    void GetLists(int, std::vector<CString>* included, std::vector<CString>* excluded,
                  std::vector<CString>* includedList, std::vector<CString>* excludedList) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (included) {
            included->clear();
            for (const Entry& e : m_included)
                included->push_back(e.path);
        }
        if (excluded)
            *excluded = m_excluded;
        if (includedList)
            *includedList = m_includedList;
        if (excludedList)
            *excludedList = m_excludedList;
    }
    // Replaces all four lists. Each included folder gets subFolders true, so a false set through
    // Add is lost when lists from GetLists are put back.
    void SetLists(const std::vector<CString>& included, const std::vector<CString>& excluded,
                  const std::vector<CString>& includedList, const std::vector<CString>& excludedList) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_included.clear();
        for (const CString& p : included)
            m_included.push_back({p, true});
        m_excluded = excluded;
        m_includedList = includedList;
        m_excludedList = excludedList;
    }
    HRESULT GetAt(int index, CString* path, bool* subFolders) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (index < 0 || size_t(index) >= m_included.size())
            return E_BOUNDS;
        if (path)
            *path = m_included[size_t(index)].path;
        if (subFolders)
            *subFolders = m_included[size_t(index)].subFolders;
        return S_OK;
    }
    // Stores the path as given: unlike Parse it neither normalizes it nor requires any text.
    void Add(const CString& path, bool subFolders) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_included.push_back({path, subFolders});
    }
    void GetExcluded(std::vector<CString>* paths) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (paths)
            *paths = m_excluded;
    }

private:
    struct Entry {
        CString path;
        bool subFolders;
    };
    std::mutex m_lock;
    std::vector<Entry> m_included;
    std::vector<CString> m_excluded, m_includedList, m_excludedList;
};
} // namespace

// The new list starts empty, so GetCount is 0 until Parse, SetLists or Add fills it.
HRESULT CreateLocationList(boost::shared_ptr<INTERNAL_IFC::ILocationList>* list, bool)
{
    if (!list)
        return E_POINTER;
    list->reset(new CLocationList);
    return S_OK;
}

} // namespace ODDMENTS
