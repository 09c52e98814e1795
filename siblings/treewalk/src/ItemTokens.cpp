// Token lists, tokens and access objects; the traversal data that resolves folders and extracts entries.
#include "Treewalk.h"
#include "TempExtract.h"
#include "WorkProgress.h"
#include <mutex>

#ifndef E_BOUNDS
// The Windows SDK's own value, for headers that do not define it.
#define E_BOUNDS ((HRESULT)0x8000000BL)
#endif
#include <vector>

namespace TREEWALK {

namespace {
using INTERNAL_IFC::IContainerItem;
using INTERNAL_IFC::IItemToken;

// Names the file to read and, for an extracted entry, shares ownership of the temporary copy. A
// file on disk has a null m_extracted, which is also how IsTemporary tells the two apart.
class CAccessToken : public IAccessToken
{
public:
    CAccessToken(const CString& path, const std::shared_ptr<CExtractedFile>& extracted)
        : m_path(path), m_extracted(extracted)
    {
    }
    bool IsTemporary() override { return static_cast<bool>(m_extracted); }
    CString GetPath() override { return m_path; }

private:
    CString m_path;
    // The extracted copy goes when the last access object lets go of it.
    std::shared_ptr<CExtractedFile> m_extracted;
};

// Ties an item to the access object for its file. The token holds its own reference, so an
// extracted copy lives at least as long as the token, and longer if a caller keeps the access
// object.
class CItemToken : public IItemToken
{
public:
    CItemToken(const boost::shared_ptr<IContainerItem>& item, const boost::shared_ptr<IAccessToken>& access)
        : m_item(item), m_access(access)
    {
    }
    boost::shared_ptr<IContainerItem> GetItem() override { return m_item; }
    HRESULT GetAccess(boost::shared_ptr<IAccessToken>* access) override
    {
        if (!access)
            return E_POINTER;
        *access = m_access;
        // A token made without access still sets the caller's pointer, to null, and reports
        // E_FAIL.
        return m_access ? S_OK : E_FAIL;
    }

private:
    boost::shared_ptr<IContainerItem> m_item;
    boost::shared_ptr<IAccessToken> m_access;
};

// Any thread may use the list, but each call locks on its own. A count can be out of date by the
// time GetToken runs, so a loop over the list must check GetToken's result.
class CItemTokenList : public INTERNAL_IFC::IItemTokenList
{
public:
    int GetCount() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return int(m_tokens.size());
    }
    HRESULT GetToken(boost::shared_ptr<IItemToken>* token, int index) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!token)
            return E_POINTER;
        if (index < 0 || size_t(index) >= m_tokens.size()) {
            // Emptied so that a caller reusing one variable in a loop does not go on with the
            // previous token.
            token->reset();
            return E_BOUNDS;
        }
        *token = m_tokens[size_t(index)];
        return S_OK;
    }
    void AddToken(const boost::shared_ptr<IItemToken>& token) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_tokens.push_back(token);
    }
    void Clear() override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_tokens.clear();
    }

private:
    std::mutex m_lock;
    std::vector<boost::shared_ptr<IItemToken>> m_tokens;
};

// The archive and the entry path of a virtual item.
bool SplitVirtualItem(const boost::shared_ptr<IContainerItem>& item, std::wstring& archive, std::wstring& entry)
{
    // The item is used without a null check, so callers must test it first, as ExtractItem does.
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    boost::shared_ptr<INTERNAL_IFC::IContainer> container = item->GetContainer();
    if (!attributes || !container)
        return false;
    archive = (LPCWSTR)container->GetArchivePath();
    std::wstring full = (LPCWSTR)attributes->GetFullPath();
    // The full path must begin with the archive's path, ignoring case, and have at least one
    // character after the separator. For archive "C:\a.zip" (8 characters) and full path
    // "C:\a.zip\b\c.txt", the entry starts at 9 and is "b\c.txt".
    if (archive.empty() || full.size() <= archive.size() + 1 ||
        _wcsnicmp(full.c_str(), archive.c_str(), archive.size()) != 0)
        return false;
    entry = full.substr(archive.size() + 1);
    return true;
}

class CResolvedFolder : public INTERNAL_IFC::IResolvedFolder {
public:
    explicit CResolvedFolder(const CString& path) : m_path(path) {}
    HRESULT GetFolderPath(CString* path) override
    {
        if (!path)
            return E_POINTER;
        *path = m_path;
        return S_OK;
    }

private:
    CString m_path;
};

// Has no fields of its own, so calls share no state through this object; results go out through
// the pointers passed in.
class CTreewalkData : public INTERNAL_IFC::ITreewalkData
{
public:
    // Joins the texts of the leading folder parts as they are, so they must bring their own
    // backslashes. Parts "C:\", "data\" and then an archive give the folder "C:\data" and lastPart
    // 1. When the path comes from the archive path or the container's own path instead, lastPart
    // is -1.
    HRESULT ResolveFolder(const boost::shared_ptr<INTERNAL_IFC::IContainer>& container,
                          INTERNAL_IFC::IWorkProgress* progress,
                          boost::shared_ptr<INTERNAL_IFC::IResolvedFolder>* folder, int* lastPart) override
    {
        if (!folder || !lastPart)
            return E_POINTER;
        folder->reset();
        if (!container)
            return E_INVALIDARG;
        // Cancelling is checked only here, before the work; folder is already empty then, and
        // lastPart is not touched.
        if (progress && progress->IsCancelled())
            return E_ABORT;
        // The leading folder parts name the folder on disk; what follows them lies inside an archive.
        std::wstring path;
        int last = -1;
        const int count = container->GetPartCount();
        for (int i = 0; i < count; ++i) {
            boost::shared_ptr<INTERNAL_IFC::IContainerPart> part;
            if (FAILED(container->GetPart(i, &part)) || !part ||
                part->GetKind() != INTERNAL_IFC::IContainerPart::PART_FOLDER)
                break;
            path += (LPCWSTR)part->GetText();
            last = i;
        }
        if (last < 0) {
            // A container that gives no parts: its archive's folder, or its own path.
            CString archive = container->GetArchivePath();
            if (!archive.IsEmpty()) {
                path = (LPCWSTR)archive;
                size_t slash = path.find_last_of(L'\\');
                if (slash == std::wstring::npos)
                    return E_FAIL;
                // Keeps the slash for the trimming below: "D:\x\a.zip" becomes "D:\x\" and ends as
                // "D:\x", while "D:\a.zip" gives "D:\".
                path.resize(slash + 1);
            } else {
                path = (LPCWSTR)container->GetPath();
            }
        }
        if (path.empty())
            return E_FAIL;
        // "C:\" keeps its backslash; any other folder is named without one.
        while (path.size() > 1 && path.back() == L'\\' && path[path.size() - 2] != L':')
            path.pop_back();
        folder->reset(new CResolvedFolder(path.c_str()));
        *lastPart = last;
        return S_OK;
    }

    // Gives an ordinary item a token for its own path, without opening the file, and a virtual
    // item a token for a freshly extracted copy. On failure the caller's token is left as it was.
    HRESULT ExtractItem(const boost::shared_ptr<IContainerItem>& item, boost::shared_ptr<IItemToken>* token,
                        INTERNAL_IFC::IWorkProgress* progress) override
    {
        (void)progress;
        if (!item || !token)
            return E_POINTER;
        auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
        if (!attributes)
            return E_NOINTERFACE;
        if (attributes->GetItemKind() != INTERNAL_IFC::ITEM_KIND_VIRTUAL) {
            boost::shared_ptr<IAccessToken> access(new CAccessToken(attributes->GetFullPath(), nullptr));
            token->reset(new CItemToken(item, access));
            return S_OK;
        }
        std::wstring archive, entry;
        uint64_t place = 0;
        auto* where = dynamic_cast<IArchiveEntryPlace*>(item.get());
        // Both are needed: the split gives the archive and the entry's path, the place tells apart
        // entries of the same name. A virtual item lacking either cannot be extracted.
        if (!SplitVirtualItem(item, archive, entry) || !where || !where->GetEntryPlace(&place))
            return E_INVALIDARG;
        std::shared_ptr<CExtractedFile> file = ExtractArchiveEntry(archive, entry, place);
        if (!file)
            return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        // The access object takes a share in file; without it the last reference would go when
        // this method returns, and the copy with it.
        boost::shared_ptr<IAccessToken> access(new CAccessToken(file->Path().c_str(), file));
        token->reset(new CItemToken(item, access));
        return S_OK;
    }

    // Hands back the same container for a folder on disk. Otherwise the result is S_FALSE with
    // opened empty; SUCCEEDED accepts S_FALSE, so callers must look at the pointer or compare with
    // S_OK.
    HRESULT OpenContainer(const boost::shared_ptr<INTERNAL_IFC::IContainer>& container,
                          INTERNAL_IFC::IWorkProgress*, boost::shared_ptr<INTERNAL_IFC::IContainer>* opened) override
    {
        if (!opened)
            return E_POINTER;
        opened->reset();
        // Folders on disk are changed where they are; archives are read only.
        if (!container || container->GetContainerKind() != INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
            return S_FALSE;
        *opened = container;
        return S_OK;
    }
};
} // namespace

boost::shared_ptr<INTERNAL_IFC::IItemTokenList> CreateItemTokenList()
{
    return boost::shared_ptr<INTERNAL_IFC::IItemTokenList>(new CItemTokenList);
}

HRESULT InitTreewalkData(boost::shared_ptr<INTERNAL_IFC::ITreewalkData>* data)
{
    if (!data)
        return E_POINTER;
    data->reset(new CTreewalkData);
    return S_OK;
}

HRESULT DeleteTempFile(const wchar_t* path)
{
    if (!path || !*path)
        return E_INVALIDARG;
    // The check comes before any deletion, so a path outside the temporary folder is refused
    // without being touched.
    if (!IsInsideFolder(path, GetTempFolder()))
        return E_ACCESSDENIED;
    // The last error is read straight after the failed call, before anything else can change it.
    return DeleteTemporaryFile(path) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

} // namespace TREEWALK
