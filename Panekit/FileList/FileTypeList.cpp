// The process-wide file type list.
#include "FileTypeList.h"

#include <string>
#include "LibraryGlobals.h"

size_t CStringHash::operator()(const CString& text) const
{
    // Built with the length, so characters after an embedded null count too; case matters, as in
    // CString's own ==.
    return std::hash<std::wstring>()(std::wstring(text, text.GetLength()));
}

boost::shared_ptr<CFileTypeList>& GetFileTypeList(boost::shared_ptr<CFileTypeList>& out)
{
    // Cleared first, so that an early return leaves the caller an empty pointer, not its old one.
    out.reset();
    const boost::shared_ptr<INTERNAL_IFC::IGlobalMgr>& global = PANEKIT::GetLibraryGlobalMgr();
    if (!global)
        return out;
    boost::shared_ptr<INTERNAL_IFC::IUnknownMgr> manager = global->GetMgr(6);
    if (!manager)
    {
        manager = boost::shared_ptr<CFileTypeList>(new CFileTypeList);
        global->SetMgr(6, manager);
    }
    out = boost::dynamic_pointer_cast<CFileTypeList>(manager);
    return out;
}
