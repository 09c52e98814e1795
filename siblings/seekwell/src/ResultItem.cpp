#include "ResultItem.h"
#include "LocationSpec.h"
#include "Treewalk.h"
#include <shellapi.h>
#include <atomic>

namespace SEEKWELL {

namespace {
std::atomic<uint64_t> g_nextId{1};

// Whether the cache holds id; its value goes to out when out is given.
template <typename Value>
bool FindCached(const std::map<int, Value>& cache, int id, Value* out)
{
    auto it = cache.find(id);
    if (it == cache.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

HRESULT FileTimes(const std::wstring& path, FILETIME* created, FILETIME* accessed)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ToLongPath(path).c_str(), GetFileExInfoStandard, &data))
        return HRESULT_FROM_WIN32(GetLastError());
    if (created)
        *created = data.ftCreationTime;
    if (accessed)
        *accessed = data.ftLastAccessTime;
    return S_OK;
}
} // namespace

void CPropertyCache::RemoveProperty(int id)
{
    m_values.erase(id);
    m_texts.erase(id);
    m_objects.erase(id);
}

void CPropertyCache::Clear()
{
    m_values.clear();
    m_texts.clear();
    m_objects.clear();
}

void CPropertyCache::SetValue(int id, const int64_t* value)
{
    if (value)
        m_values[id] = *value;
    else
        m_values.erase(id);
}

void CPropertyCache::SetObject(int id, const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& object)
{
    m_objects[id] = object;
}

void CPropertyCache::SetText(int id, const CString& text)
{
    m_texts[id] = text;
}

bool CPropertyCache::GetText(int id, CString* text)
{
    return FindCached(m_texts, id, text);
}

bool CPropertyCache::GetValue(int id, int64_t* value)
{
    return FindCached(m_values, id, value);
}

bool CPropertyCache::GetObject(int id, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* object)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return false;
    if (object)
        *object = it->second;
    return true;
}

CString CResultContainer::GetPath()
{
    std::wstring p = m_path;
    if (p.empty() || p.back() != L'\\')
        p += L'\\';
    return CString(p.c_str());
}

namespace {
class CContainerPart : public INTERNAL_IFC::IContainerPart {
public:
    CContainerPart(int kind, const std::wstring& text) : m_kind(kind), m_text(text.c_str()) {}
    int GetKind() override { return m_kind; }
    CString GetText() override { return m_text; }

private:
    int m_kind;
    CString m_text;
};

// A name the folder can take as it is typed: no separator or wildcard, not "." or "..", no device name, and
// nothing that Windows would trim on the way (a trailing dot or blank would make a file other programs cannot
// open).
bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L".." || name.size() > 255)
        return false;
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        return false;
    for (wchar_t c : name)
        if (c < 32)
            return false;
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    // The device names, with or without an extension, are not files.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (wchar_t& c : stem)
        c = wchar_t(towupper(c));
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (stem == device)
            return false;
    return !(stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
             stem[3] >= L'0' && stem[3] <= L'9');
}
} // namespace

HRESULT CResultContainer::GetPart(int index, boost::shared_ptr<INTERNAL_IFC::IContainerPart>* part)
{
    if (!part)
        return E_POINTER;
    part->reset();
    if (index < 0 || index >= GetPartCount())
        return E_BOUNDS;
    if (!m_archive) {
        part->reset(new CContainerPart(INTERNAL_IFC::IContainerPart::PART_FOLDER, (LPCWSTR)GetPath()));
        return S_OK;
    }
    size_t slash = m_path.find_last_of(L'\\');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : m_path.substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? m_path : m_path.substr(slash + 1);
    if (index == 0)
        part->reset(new CContainerPart(INTERNAL_IFC::IContainerPart::PART_FOLDER, folder));
    else
        part->reset(new CContainerPart(INTERNAL_IFC::IContainerPart::PART_ARCHIVE, name));
    return S_OK;
}

bool CResultContainer::CanModifyItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    auto* own = dynamic_cast<CResultItem*>(item.get());
    return !m_archive && own && own->IsFileSystemItem() && own->GetContainer().get() == this;
}

HRESULT CResultContainer::RenameItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                                     const CString& newName, CString* finalName)
{
    if (!CanModifyItem(item))
        return E_INVALIDARG;
    auto* own = dynamic_cast<CResultItem*>(item.get());
    const std::wstring name((LPCWSTR)newName);
    if (!IsPlainFileName(name))
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    const std::wstring from = own->Found().path;
    const size_t slash = from.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return E_UNEXPECTED;
    const std::wstring to = from.substr(0, slash + 1) + name;
    // Never over another file: a name that is taken is refused, as the shell does.
    if (!::MoveFileExW(ToLongPath(from).c_str(), ToLongPath(to).c_str(), 0))
        return HRESULT_FROM_WIN32(GetLastError());
    own->Renamed(to);
    if (finalName)
        *finalName = newName;
    return S_OK;
}

void CResultItem::Renamed(const std::wstring& path)
{
    m_found.path = path;
    const size_t slash = path.find_last_of(L'\\');
    m_name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    m_typeKnown = false;
    m_typeName.Empty();
    m_lastAccess.reset();
    NotifyChanged();
}

CResultItem::CResultItem(const FoundItem& found, const boost::shared_ptr<INTERNAL_IFC::IContainer>& container,
                         const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched)
    : m_id(g_nextId.fetch_add(1)), m_found(found), m_container(container), m_source(source),
      m_contentSearched(contentSearched)
{
    const std::wstring& inner = found.entry.empty() ? found.path : found.entry;
    size_t slash = inner.find_last_of(L'\\');
    m_name = slash == std::wstring::npos ? inner : inner.substr(slash + 1);
    if (!found.entry.empty() && slash != std::wstring::npos)
        m_suffix = inner.substr(0, slash + 1);
    int64_t hits = int64_t(found.hits);
    if (contentSearched)
        m_cache.SetValue(ITEMPROP_HIT_COUNT, &hits);
}

HRESULT CResultItem::GetModifiedTime(FILETIME* time)
{
    if (!time)
        return E_POINTER;
    if (m_found.modified.dwHighDateTime == 0 && m_found.modified.dwLowDateTime == 0)
        return E_FAIL;
    *time = m_found.modified;
    return S_OK;
}

HRESULT CResultItem::GetCreatedTime(FILETIME* time)
{
    if (!time)
        return E_POINTER;
    return m_found.entry.empty() ? FileTimes(m_found.path, time, nullptr) : E_NOTIMPL;
}

HRESULT CResultItem::GetAccessedTime(FILETIME* time)
{
    if (!time)
        return E_POINTER;
    return m_found.entry.empty() ? FileTimes(m_found.path, nullptr, time) : E_NOTIMPL;
}

int CResultItem::GetItemKind()
{
    return m_found.entry.empty() ? INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM : INTERNAL_IFC::ITEM_KIND_VIRTUAL;
}

CString CResultItem::GetFullPath()
{
    return CString((m_found.entry.empty() ? m_found.path : m_found.path + L"\\" + m_found.entry).c_str());
}

CString CResultItem::GetExtension()
{
    size_t dot = m_name.find_last_of(L'.');
    return dot == std::wstring::npos || dot == 0 ? CString() : CString(m_name.substr(dot + 1).c_str());
}

CString CResultItem::GetTypeName()
{
    if (!m_typeKnown) {
        // By the name alone: the shell need not open the file (an archive entry has none).
        SHFILEINFOW info{};
        if (SHGetFileInfoW(m_name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                           SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
            m_typeName = info.szTypeName;
        m_typeKnown = true;
    }
    return m_typeName;
}

HRESULT CResultItem::GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr)
{
    if (!resultMgr)
        return E_POINTER;
    resultMgr->reset();
    return m_source ? m_source->GetResultMgr(resultMgr) : E_FAIL;
}

HRESULT CResultItem::CreateToken(boost::shared_ptr<INTERNAL_IFC::IItemToken>* token,
                                 INTERNAL_IFC::ITokenExtractParms*, INTERNAL_IFC::IWorkProgress* progress)
{
    if (!token)
        return E_POINTER;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> self = m_self.lock();
    if (!self)
        return E_UNEXPECTED;
    boost::shared_ptr<INTERNAL_IFC::ITreewalkData> walk;
    HRESULT hr = TREEWALK::InitTreewalkData(&walk);
    if (FAILED(hr))
        return hr;
    hr = walk->ExtractItem(self, token, progress);
    if (SUCCEEDED(hr) && *token)
        (*token)->GetAccess(&m_lastAccess);
    return hr;
}

void CResultItem::GetAccessToken(boost::shared_ptr<IAccessToken>* token)
{
    if (token)
        *token = m_lastAccess;
}

boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeResultItem(
    const FoundItem& found, std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>>& containers,
    const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched)
{
    size_t slash = found.path.find_last_of(L'\\');
    std::wstring folder = found.path.substr(0, slash == 2 ? 3 : slash);
    boost::shared_ptr<INTERNAL_IFC::IContainer>& parent = containers[folder];
    if (!parent)
        parent.reset(new CResultContainer(folder, false, nullptr));
    boost::shared_ptr<INTERNAL_IFC::IContainer> container = parent;
    if (!found.entry.empty()) {
        boost::shared_ptr<INTERNAL_IFC::IContainer>& archive = containers[found.path + kArchiveSeparator];
        if (!archive)
            archive.reset(new CResultContainer(found.path, true, parent));
        container = archive;
    }
    boost::shared_ptr<CResultItem> item(new CResultItem(found, container, source, contentSearched));
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> result(item, static_cast<INTERNAL_IFC::IContainerItem*>(item.get()));
    item->SetSelf(result);
    return result;
}

} // namespace SEEKWELL
