/*
 * Builds search results as items of a folder or an archive, and keeps them small enough for very
 * long result lists. MakeResultItem finds or makes the container of a found path, then constructs
 * the item, whose SetTexts stores only the name or entry in the container's shared text blocks
 * when container and path fit together, and a whole copy of its own otherwise. Path, FullPath and
 * the name accessors put the text together again from that layout. Rarely needed data (number,
 * entry place, hit lines, property maps) sits in one extra part made on first use. A rename goes
 * through the container, which moves the file on disk first and only then gives the item its new
 * texts.
 */
#include "ResultItem.h"
#include "LocationSpec.h"
#include "Treewalk.h"
#include <shellapi.h>
#include <atomic>
#include <typeinfo>
#include <boost/make_shared.hpp>

namespace SEEKWELL {

namespace {
// Starts at 1 because 0 in an item's extra part means that no number was given yet.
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

// Reads the times from disk at each call, as the item stores only the modified time. Either output
// may be null when the caller wants just the other one.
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

CResultTexts::~CResultTexts()
{
    for (wchar_t* block : m_blocks)
        delete[] block;
}

// Cuts the copy from the current block and moves m_free and m_left past it, all under the lock, so
// that two threads cannot get the same characters. Blocks are not resized or freed before the
// destructor, which is why a returned pointer stays valid.
const wchar_t* CResultTexts::Keep(const wchar_t* text, size_t length)
{
    AcquireSRWLockExclusive(&m_lock);
    // The one more is for the closing zero. When the text does not fit, the rest of the current
    // block is left unused and a new block begins.
    if (m_left < length + 1) {
        // Blocks grow with the results: a search of a few files takes little, one of a million few allocations.
        const size_t grown = size_t(64) << std::min<size_t>(m_blocks.size(), 10);
        // Sizes count characters: the blocks go 64, 128, 256 and so on up to 65536, from the
        // eleventh block onwards. A longer text gets a block of just its own size: 100 characters
        // as the first text make a block of 101, not 64.
        const size_t size = std::max(length + 1, grown);
        m_free = new wchar_t[size];
        m_left = size;
        m_blocks.push_back(m_free);
    }
    wchar_t* kept = m_free;
    std::copy(text, text + length, kept);
    kept[length] = 0;
    m_free += length + 1;
    m_left -= length + 1;
    ReleaseSRWLockExclusive(&m_lock);
    return kept;
}

// Gives the path with a closing separator, unlike Path() and GetLocationText(): "C:\dir" becomes
// "C:\dir\", while a root "C:\" stays as it is.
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
    // Blanks before the extension are dropped too, so "con .txt" is compared as "CON" and refused.
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (wchar_t& c : stem)
        c = wchar_t(towupper(c));
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (stem == device)
            return false;
    // Only four characters ending in a digit count as a port: "com1.log" has the stem "COM1" and
    // is refused, "COM10" has five characters and is allowed.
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
    // An archive "C:\dir\a.zip" gives "C:\dir\" as part 0 and "a.zip" as part 1. The folder keeps
    // its separator, so the two parts joined are the whole path.
    size_t slash = m_path.find_last_of(L'\\');
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : m_path.substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? m_path : m_path.substr(slash + 1);
    if (index == 0)
        part->reset(new CContainerPart(INTERNAL_IFC::IContainerPart::PART_FOLDER, folder));
    else
        part->reset(new CContainerPart(INTERNAL_IFC::IContainerPart::PART_ARCHIVE, name));
    return S_OK;
}

// An item qualifies only if it is a CResultItem, a file and held by this very container object;
// another container for the same folder does not count. A null item fails the cast and gives
// false.
bool CResultContainer::CanModifyItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    auto* own = dynamic_cast<CResultItem*>(item.get());
    return !m_archive && own && own->IsFileSystemItem() && own->GetContainer().get() == this;
}

HRESULT CResultContainer::RenameItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                                     const CString& newName, CString* finalName)
{
    // This check also makes the cast below sure to succeed, so own needs no null test of its own.
    if (!CanModifyItem(item))
        return E_INVALIDARG;
    auto* own = dynamic_cast<CResultItem*>(item.get());
    const std::wstring name((LPCWSTR)newName);
    if (!IsPlainFileName(name))
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    const std::wstring from = own->Path();
    const size_t slash = from.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return E_UNEXPECTED;
    // The folder part is taken over with its separator and the new name has none, so the file
    // stays in its folder. Renamed relies on this, since the item keeps its container.
    const std::wstring to = from.substr(0, slash + 1) + name;
    // Never over another file: a name that is taken is refused, as the shell does.
    if (!::MoveFileExW(ToLongPath(from).c_str(), ToLongPath(to).c_str(), 0))
        return HRESULT_FROM_WIN32(GetLastError());
    // Reached only after the move on disk succeeded: a failed move leaves the item with its old
    // name and finalName untouched.
    own->Renamed(to);
    if (finalName)
        *finalName = newName;
    return S_OK;
}

namespace {
// Whether a folder's path and a name need a separator between them (a drive's root has its own).
bool NeedsSeparator(const std::wstring& folder)
{
    return folder.empty() || folder.back() != L'\\';
}
} // namespace

// Values, texts and objects have separate maps, so one id may hold one of each kind; GetCount then
// counts each of them.
struct CResultItem::Properties {
    std::map<int, int64_t> values;
    std::map<int, CString> texts;
    std::map<int, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>> objects;
};

struct CResultItem::Extra {
    std::atomic<uint64_t> id{0};
    uint64_t entryPlace = 0;
    // Set only when the container does not hold the same search; Source() looks here when
    // m_sourceOfContainer is false.
    boost::shared_ptr<INTERNAL_IFC::IResultSource> source;
    boost::shared_ptr<ITextLineList> hitLines;
    // Comes from the latest successful CreateToken and is handed out by GetAccessToken. A rename
    // drops it, as it was obtained under the old path.
    boost::shared_ptr<IAccessToken> lastAccess;
    // Texts of the item's own before a rename: kept, so that names handed out stay readable.
    std::vector<std::unique_ptr<wchar_t[]>> retired;
    std::unique_ptr<Properties> properties;
};

uint64_t CResultItem::GetId()
{
    std::atomic<uint64_t>& id = Made().id;
    uint64_t known = id.load();
    if (known)
        return known;
    // Two threads may ask at once: the first number given stays.
    const uint64_t given = g_nextId.fetch_add(1);
    // When another thread stored its number first, the exchange fails and loads that number into
    // known, so both callers return the same one. The number drawn here is then skipped, which
    // leaves a gap in the sequence.
    return id.compare_exchange_strong(known, given) ? given : known;
}

CResultItem::Properties* CResultItem::ExistingProperties() const
{
    Extra* extra = Existing();
    return extra ? extra->properties.get() : nullptr;
}

bool CResultItem::HasProperty(int id)
{
    const Properties* maps = ExistingProperties();
    return ValueInPlace(id) || (maps && (maps->values.count(id) || maps->texts.count(id) || maps->objects.count(id)));
}

int CResultItem::GetCount()
{
    const Properties* maps = ExistingProperties();
    const size_t inPlace = m_valueId != kNoValue ? 1 : 0;
    return int(inPlace + (maps ? maps->values.size() + maps->texts.size() + maps->objects.size() : 0));
}

void CResultItem::RemoveProperty(int id)
{
    if (ValueInPlace(id))
        m_valueId = kNoValue;
    if (Properties* maps = ExistingProperties()) {
        maps->values.erase(id);
        maps->texts.erase(id);
        maps->objects.erase(id);
    }
}

// Drops the properties alone: the item's number, source, hit lines and entry place in the extra
// part stay.
void CResultItem::Clear()
{
    m_valueId = kNoValue;
    if (Extra* extra = Existing())
        extra->properties.reset();
}

// A null value removes the id. Otherwise the value goes where the id already is, then into the
// free place, and last into the maps. The order keeps an id from being held twice: with 5 in place
// and 7 in the maps, removing 5 frees the place, but a new value for 7 must still overwrite the
// one in the maps, or the old one would come back after a later removal from the place.
void CResultItem::SetValue(int id, const int64_t* value)
{
    Properties* maps = ExistingProperties();
    if (!value) {
        if (ValueInPlace(id))
            m_valueId = kNoValue;
        else if (maps)
            maps->values.erase(id);
        return;
    }
    if (ValueInPlace(id)) {
        m_value = *value;
        return;
    }
    if (maps) {
        auto it = maps->values.find(id);
        if (it != maps->values.end()) {
            it->second = *value;
            return;
        }
    }
    // An id equal to kNoValue cannot be held in place, since it marks the place as free; it goes
    // to the maps.
    if (m_valueId == kNoValue && id != kNoValue) {
        m_valueId = id;
        m_value = *value;
        return;
    }
    Extra& extra = Made();
    if (!extra.properties)
        extra.properties.reset(new Properties);
    extra.properties->values[id] = *value;
}

void CResultItem::SetObject(int id, const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& object)
{
    Extra& extra = Made();
    if (!extra.properties)
        extra.properties.reset(new Properties);
    extra.properties->objects[id] = object;
}

void CResultItem::SetText(int id, const CString& text)
{
    Extra& extra = Made();
    if (!extra.properties)
        extra.properties.reset(new Properties);
    extra.properties->texts[id] = text;
}

bool CResultItem::GetText(int id, CString* text)
{
    const Properties* maps = ExistingProperties();
    return maps && FindCached(maps->texts, id, text);
}

bool CResultItem::GetValue(int id, int64_t* value)
{
    if (ValueInPlace(id)) {
        if (value)
            *value = m_value;
        return true;
    }
    const Properties* maps = ExistingProperties();
    return maps && FindCached(maps->values, id, value);
}

bool CResultItem::GetObject(int id, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* object)
{
    const Properties* maps = ExistingProperties();
    return maps && FindCached(maps->objects, id, object);
}

// Returns the extra part, making it if there is none. Callers that only read use Existing()
// instead, so that a mere question costs no allocation.
CResultItem::Extra& CResultItem::Made()
{
    Extra* extra = m_extra.load(std::memory_order_acquire);
    if (extra)
        return *extra;
    // Two threads may ask at once (a column's worker, the UI): one made wins.
    std::unique_ptr<Extra> made(new Extra);
    // Success passes ownership to m_extra. On failure the exchange loads the winner's pointer into
    // extra, and made deletes the part that lost. The release and acquire order lets other threads
    // see a fully built part through the pointer.
    if (m_extra.compare_exchange_strong(extra, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *extra;
}

CResultItem::CResultItem(const FoundItem& found, const boost::shared_ptr<INTERNAL_IFC::IContainer>& container,
                         const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched)
    : m_container(container),
      m_size(found.size),
      m_modified(found.modified),
      m_attributes(found.attributes),
      m_codePage(found.codePage),
      m_contentSearched(contentSearched)
{
    // Must come before the source is placed: it sets m_kind, and only a kind other than TEXT_OWN
    // proves that the container is a CResultContainer, which the cast in Folder() relies on.
    SetTexts(found.path, found.entry);
    // The search is mostly the container's: held there once for all its items.
    if (m_kind != TEXT_OWN && Folder()->Source() == source)
        m_sourceOfContainer = true;
    else if (source)
        Made().source = source;
    if (!found.entry.empty())
        Made().entryPlace = found.entryPlace;
    int64_t hits = int64_t(found.hits);
    if (contentSearched)
        SetValue(ITEMPROP_HIT_COUNT, &hits);
}

// Frees the text only if it is the item's own; the other kinds point into blocks that belong to
// the container's texts. Own texts from before a rename go with the extra part.
CResultItem::~CResultItem()
{
    delete m_extra.load();
    if (m_kind == TEXT_OWN)
        delete[] m_text;
}

// Chooses one of three layouts and sets m_kind, the lengths and the name's start to match; the
// accessors depend on these agreeing. The shared layouts are used only if the container's path can
// give back the exact original path, so a mismatch, even in case, falls through to an own copy.
void CResultItem::SetTexts(const std::wstring& path, const std::wstring& entry)
{
    const std::wstring& inner = entry.empty() ? path : entry;
    const size_t slash = inner.find_last_of(L'\\');
    const size_t innerName = slash == std::wstring::npos ? 0 : slash + 1;
    // The search's own containers (not a kind made from one) can keep the texts.
    CResultContainer* folder = m_container && typeid(*m_container) == typeid(CResultContainer)
                                   ? static_cast<CResultContainer*>(m_container.get())
                                   : nullptr;
    if (folder && entry.empty() && !folder->IsArchive() && slash != std::wstring::npos) {
        const std::wstring& f = folder->Path();
        // For "C:\dir\a.txt" in folder "C:\dir" the name starts at 7, which is 6 plus a separator,
        // so only "a.txt" is kept, with a part length of 5. In the root "C:\" the name starts at
        // 3, the folder's own length. The position test keeps out files of deeper folders, whose
        // path also begins with f.
        if (innerName == f.size() + (NeedsSeparator(f) ? 1 : 0) && path.compare(0, f.size(), f) == 0) {
            m_kind = TEXT_NAME_IN_FOLDER;
            m_pathLength = uint32_t(path.size() - innerName);
            m_text = folder->KeepText(path.c_str() + innerName, m_pathLength);
            m_entryLength = 0;
            m_nameStart = 0;
            return;
        }
    }
    if (folder && !entry.empty() && folder->IsArchive() && folder->Path() == path) {
        // The leading zero stands for an empty path part and its end, so EntryChars finds the
        // entry at m_text + 1 just as in the other layouts. For entry "d\b.c" the name starts at 1
        // + 2 = 3.
        std::wstring block(1, L'\0');
        block += entry;
        m_kind = TEXT_ENTRY_IN_ARCHIVE;
        m_text = folder->KeepText(block.c_str(), block.size());
        m_pathLength = 0;
        m_entryLength = uint32_t(entry.size());
        m_nameStart = uint32_t(1 + innerName);
        return;
    }
    // Room for both texts and their two zeros. With path "C:\a.zip" and entry "d\b.c" that is 8 +
    // 5 + 2 = 15 characters: the entry begins at 9 and its name at 11.
    wchar_t* own = new wchar_t[path.size() + entry.size() + 2];
    std::copy(path.begin(), path.end(), own);
    own[path.size()] = 0;
    std::copy(entry.begin(), entry.end(), own + path.size() + 1);
    own[path.size() + 1 + entry.size()] = 0;
    m_kind = TEXT_OWN;
    m_text = own;
    m_pathLength = uint32_t(path.size());
    m_entryLength = uint32_t(entry.size());
    m_nameStart = uint32_t(entry.empty() ? innerName : path.size() + 1 + innerName);
}

std::wstring CResultItem::Path() const
{
    switch (m_kind) {
    case TEXT_NAME_IN_FOLDER: {
        const std::wstring& f = Folder()->Path();
        std::wstring path;
        path.reserve(f.size() + 1 + m_pathLength);
        path = f;
        if (NeedsSeparator(f))
            path += L'\\';
        path.append(m_text, m_pathLength);
        return path;
    }
    case TEXT_ENTRY_IN_ARCHIVE:
        return Folder()->Path();
    default:
        return std::wstring(m_text, m_pathLength);
    }
}

// The length of the folder inside the archive, with its closing separator: a name at 11 behind a
// path part of 8 gives 11 - 9 = 2, for "d\". It is 0 for files and for entries at the archive's
// top.
size_t CResultItem::EntryFolderLength() const
{
    return IsEntry() ? m_nameStart - (m_pathLength + 1) : 0;
}

void CResultItem::Renamed(const std::wstring& path)
{
    // Copied out before the texts are replaced, because Entry() reads from m_text.
    const std::wstring entry = Entry();
    // An own text moves to the retired list instead of being freed, since pointers from NameChars
    // may still be in use. Texts kept by the container need no such step, as they live as long as
    // its blocks.
    if (m_kind == TEXT_OWN)
        Made().retired.emplace_back(const_cast<wchar_t*>(m_text));
    m_text = nullptr;
    SetTexts(path, entry);
    if (Extra* extra = Existing())
        extra->lastAccess.reset();
    NotifyChanged();
}

HRESULT CResultItem::GetModifiedTime(FILETIME* time)
{
    if (!time)
        return E_POINTER;
    // A time of zero means that none is known, so the caller gets a failure and *time is left
    // alone.
    if (m_modified.dwHighDateTime == 0 && m_modified.dwLowDateTime == 0)
        return E_FAIL;
    *time = m_modified;
    return S_OK;
}

HRESULT CResultItem::GetCreatedTime(FILETIME* time)
{
    if (!time)
        return E_POINTER;
    return IsEntry() ? E_NOTIMPL : FileTimes(Path(), time, nullptr);
}

HRESULT CResultItem::GetAccessedTime(FILETIME* time)
{
    if (!time)
        return E_POINTER;
    return IsEntry() ? E_NOTIMPL : FileTimes(Path(), nullptr, time);
}

int CResultItem::GetItemKind()
{
    return IsEntry() ? INTERNAL_IFC::ITEM_KIND_VIRTUAL : INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM;
}

CString CResultItem::GetFullPath()
{
    std::wstring path;
    FullPath(&path);
    return CString(path.c_str(), int(path.size()));
}

// Builds the text straight into the caller's string, without the temporary that Path() would
// return. For an entry it is the archive's path, a separator and the entry, such as
// "C:\a.zip\d\b.c".
void CResultItem::FullPath(std::wstring* path) const
{
    switch (m_kind) {
    case TEXT_NAME_IN_FOLDER: {
        const std::wstring& f = Folder()->Path();
        path->assign(f);
        if (NeedsSeparator(f))
            *path += L'\\';
        path->append(m_text, m_pathLength);
        break;
    }
    case TEXT_ENTRY_IN_ARCHIVE:
        path->assign(Folder()->Path());
        break;
    default:
        path->assign(m_text, m_pathLength);
    }
    if (IsEntry()) {
        *path += L'\\';
        path->append(EntryChars(), m_entryLength);
    }
}

CString CResultItem::GetLocationSuffix()
{
    return CString(EntryChars(), int(EntryFolderLength()));
}

CString CResultItem::GetExtension()
{
    const wchar_t* name = NameChars();
    const size_t length = NameLength();
    // Stops just behind the last dot: "a.txt" gives 2 and so "txt", ".git" gives 1 and so no
    // extension.
    size_t dot = length;
    while (dot > 0 && name[dot - 1] != L'.')
        --dot;
    // No dot, or only a leading one.
    return dot <= 1 ? CString() : CString(name + dot, int(length - dot));
}

namespace {
// The shell's type text of a name, asked by the name alone (the shell need not open the file; an archive entry
// has none), which goes by the name's extension: asked once for each extension and shared by all the items, so
// that a type column over a million items holds a few texts, not a million.
CString TypeNameOf(const wchar_t* name, size_t length)
{
    size_t dot = length;
    while (dot > 0 && name[dot - 1] != L'.')
        --dot;
    // The extension with its dot, as written (the shell's text for an unknown one is made from it); none without
    // a dot. One with a blank is asked each time.
    std::wstring key;
    bool shared = true;
    if (dot > 0)
        for (size_t i = dot - 1; i < length && shared; ++i) {
            shared = name[i] != L' ';
            key += name[i];
        }
    static SRWLOCK lock = SRWLOCK_INIT;
    static std::map<std::wstring, CString> known;
    if (shared) {
        // The text is copied while the lock is held. The lock is then released before the shell is
        // asked, so a slow answer does not hold up other threads.
        AcquireSRWLockShared(&lock);
        auto it = known.find(key);
        const bool found = it != known.end();
        CString text = found ? it->second : CString();
        ReleaseSRWLockShared(&lock);
        if (found)
            return text;
    }
    SHFILEINFOW info{};
    CString text;
    // The name is passed without a length, so it must end with a zero, as the item's names do. A
    // failed call leaves the text empty, and that is remembered for the extension as well.
    if (SHGetFileInfoW(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info), SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
        text = info.szTypeName;
    if (shared) {
        AcquireSRWLockExclusive(&lock);
        // Two threads may have asked for the same extension at once; emplace keeps the text stored
        // first.
        known.emplace(key, text);
        ReleaseSRWLockExclusive(&lock);
    }
    return text;
}
} // namespace

CString CResultItem::GetTypeName()
{
    return TypeNameOf(NameChars(), NameLength());
}

boost::shared_ptr<ITextLineList> CResultItem::GetHitSource()
{
    Extra* extra = Existing();
    return extra ? extra->hitLines : boost::shared_ptr<ITextLineList>();
}

void CResultItem::SetHitSource(const boost::shared_ptr<ITextLineList>& lines)
{
    // Taking away lines that were not set must not cost the item an extra part.
    if (!lines && !Existing())
        return;
    Made().hitLines = lines;
    // The lines get the item through m_self, so SetSelf has to be called first; before that they
    // would get an empty pointer.
    if (lines)
        lines->SetItem(m_self.lock());
}

bool CResultItem::GetEntryPlace(uint64_t* place)
{
    if (!place || !IsEntry())
        return false;
    Extra* extra = Existing();
    *place = extra ? extra->entryPlace : 0;
    return true;
}

const boost::shared_ptr<INTERNAL_IFC::IResultSource>& CResultItem::Source() const
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const boost::shared_ptr<INTERNAL_IFC::IResultSource> none;
    if (m_sourceOfContainer)
        return Folder()->Source();
    Extra* extra = Existing();
    return extra ? extra->source : none;
}

HRESULT CResultItem::GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr)
{
    if (!resultMgr)
        return E_POINTER;
    resultMgr->reset();
    const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source = Source();
    return source ? source->GetResultMgr(resultMgr) : E_FAIL;
}

HRESULT CResultItem::CreateToken(boost::shared_ptr<INTERNAL_IFC::IItemToken>* token,
                                 INTERNAL_IFC::ITokenExtractParms*, INTERNAL_IFC::IWorkProgress* progress)
{
    if (!token)
        return E_POINTER;
    // The extraction needs a shared owner of the item, not a bare this. There is none before
    // SetSelf was called, and the call then fails.
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> self = m_self.lock();
    if (!self)
        return E_UNEXPECTED;
    boost::shared_ptr<INTERNAL_IFC::ITreewalkData> walk;
    HRESULT hr = TREEWALK::InitTreewalkData(&walk);
    if (FAILED(hr))
        return hr;
    hr = walk->ExtractItem(self, token, progress);
    if (SUCCEEDED(hr) && *token)
        (*token)->GetAccess(&Made().lastAccess);
    return hr;
}

void CResultItem::GetAccessToken(boost::shared_ptr<IAccessToken>* token)
{
    if (!token)
        return;
    Extra* extra = Existing();
    *token = extra ? extra->lastAccess : boost::shared_ptr<IAccessToken>();
}

// Finds or makes the folder's container, then for an entry the archive's container with that
// folder as its parent, and last the item in the innermost one. Items of the same folder or
// archive share one container as long as the same containers object is passed.
boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeResultItem(
    const FoundItem& found, CResultContainers& containers, const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source,
    bool contentSearched)
{
    const size_t slash = found.path.find_last_of(L'\\');
    // The separator is left out except behind a drive: "C:\a.txt" has it at 2 and gives "C:\",
    // "C:\dir\a.txt" has it at 6 and gives "C:\dir". This is the form that Path() promises and
    // SetTexts compares with.
    const size_t folderLength = slash == 2 ? 3 : slash == std::wstring::npos ? found.path.size() : slash;
    // A folder's files mostly come one after another: the last folder is asked first.
    const CResultContainer* last = containers.lastFolder.get();
    if (!last || last->Path().size() != folderLength || found.path.compare(0, folderLength, last->Path()) != 0) {
        const std::wstring folder = found.path.substr(0, folderLength);
        boost::shared_ptr<INTERNAL_IFC::IContainer>& known = containers.byPath[folder];
        if (!known) {
            containers.lastFolder =
                boost::make_shared<CResultContainer>(folder, false, nullptr, containers.texts, source);
            known = containers.lastFolder;
        } else {
            // The cast is unchecked: the map must hold nothing but containers made by this
            // function under a folder's key.
            containers.lastFolder = boost::static_pointer_cast<CResultContainer>(known);
        }
    }
    boost::shared_ptr<INTERNAL_IFC::IContainer> container = containers.lastFolder;
    if (!found.entry.empty()) {
        // The added separator keeps an archive's key apart from that of a folder with the same
        // path.
        boost::shared_ptr<INTERNAL_IFC::IContainer>& archive = containers.byPath[found.path + kArchiveSeparator];
        if (!archive)
            archive = boost::make_shared<CResultContainer>(found.path, true, container, containers.texts, source);
        container = archive;
    }
    // One allocation for the item and its count.
    boost::shared_ptr<CResultItem> item = boost::make_shared<CResultItem>(found, container, source, contentSearched);
    // Shares the item's count while pointing at its IContainerItem base. The item itself gets only
    // a weak pointer to this, as a shared one would keep it alive for good.
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> result(item, static_cast<INTERNAL_IFC::IContainerItem*>(item.get()));
    item->SetSelf(result);
    return result;
}

// For callers that keep only the map. It is swapped in and back rather than copied, so containers
// made here are found again at the next call. The last folder and the shared texts last for this
// call only, though a new container holds on to the texts it was given.
boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeResultItem(
    const FoundItem& found, std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>>& containers,
    const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched)
{
    CResultContainers known;
    known.byPath.swap(containers);
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item = MakeResultItem(found, known, source, contentSearched);
    known.byPath.swap(containers);
    return item;
}

} // namespace SEEKWELL
