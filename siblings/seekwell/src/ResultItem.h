#pragma once
// A result of a search as the host and the library see it: a file of the file system or an entry of an
// archive, with its container, its cached properties and a token that opens it.
#include "Seekwell.h"
#include "FileSearch.h"
#include "Treewalk.h"
#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <vector>
#include <boost/weak_ptr.hpp>

namespace SEEKWELL {

// Texts of results, kept for as long as a container that shares them lives: the names of one search's results
// lie one after another in the order found, cost no allocation each, and never move.
class CResultTexts {
public:
    CResultTexts() = default;
    CResultTexts(const CResultTexts&) = delete;
    CResultTexts& operator=(const CResultTexts&) = delete;
    ~CResultTexts();
    // A copy of length characters and a zero. Any thread.
    const wchar_t* Keep(const wchar_t* text, size_t length);

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::vector<wchar_t*> m_blocks;
    wchar_t* m_free = nullptr;
    size_t m_left = 0;
};

// A folder of the file system, or an archive (whose entries are virtual items). The files of a folder can be
// renamed in it; an archive's entries cannot. The container also keeps the names of its items (in texts shared
// with the other containers of a search, else its own) and the search that found them, so that a folder's text
// and the search are held once for all its files.
class CResultContainer : public INTERNAL_IFC::IContainer, public INTERNAL_IFC::IContainerModifiable {
public:
    CResultContainer(const std::wstring& path, bool archive, const boost::shared_ptr<INTERNAL_IFC::IContainer>& parent,
                     const std::shared_ptr<CResultTexts>& texts = nullptr,
                     const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source = nullptr)
        : m_path(path),
          m_archive(archive),
          m_parent(parent),
          m_texts(texts ? texts : std::make_shared<CResultTexts>()),
          m_source(source)
    {
    }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetParentContainer() override { return m_parent; }
    int GetContainerKind() override { return m_archive ? INTERNAL_IFC::ITEM_KIND_VIRTUAL : INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    CString GetArchivePath() override { return m_archive ? CString(m_path.c_str()) : CString(); }
    CString GetPath() override;
    CString GetLocationText() override { return CString(m_path.c_str()); }
    // The folder on disk; for an archive then the archive's file name.
    int GetPartCount() override { return m_archive ? 2 : 1; }
    HRESULT GetPart(int index, boost::shared_ptr<INTERNAL_IFC::IContainerPart>* part) override;
    // IContainerModifiable
    bool CanModifyItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) override;
    HRESULT RenameItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const CString& newName,
                       CString* finalName) override;

    // The folder (without a trailing separator unless it is a drive's root), or the archive's path.
    const std::wstring& Path() const { return m_path; }
    bool IsArchive() const { return m_archive; }
    // A copy of length characters and a zero, kept as long as the container: the characters never move.
    const wchar_t* KeepText(const wchar_t* text, size_t length) { return m_texts->Keep(text, length); }
    // The search that found the container's items; empty when not known.
    const boost::shared_ptr<INTERNAL_IFC::IResultSource>& Source() const { return m_source; }

private:
    std::wstring m_path;
    bool m_archive;
    boost::shared_ptr<INTERNAL_IFC::IContainer> m_parent;
    std::shared_ptr<CResultTexts> m_texts;
    boost::shared_ptr<INTERNAL_IFC::IResultSource> m_source;
};

class CResultItem : public INTERNAL_IFC::IContainerItem,
                    public INTERNAL_IFC::IContainerItemAttributes,
                    public INTERNAL_IFC::IContainerItemAttributesModifiable,
                    public INTERNAL_IFC::IContainerFile,
                    public INTERNAL_IFC::IContainerItemCache,
                    public INTERNAL_IFC::ITokenizableItem,
                    public TREEWALK::IArchiveEntryPlace,
                    public IItemPropertyCache {
public:
    CResultItem(const FoundItem& found, const boost::shared_ptr<INTERNAL_IFC::IContainer>& container,
                const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched);
    ~CResultItem() override;
    CResultItem(const CResultItem&) = delete;
    CResultItem& operator=(const CResultItem&) = delete;

    // IContainerItem
    // Given when first asked (few items ever are): held with the item's rare parts.
    uint64_t GetId() override;
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override { return m_container; }
    // IContainerItemAttributes
    CString GetName() override { return CString(NameChars(), int(NameLength())); }
    uint64_t GetSize() override { return m_size; }
    HRESULT GetModifiedTime(FILETIME* time) override;
    HRESULT GetCreatedTime(FILETIME* time) override;
    DWORD GetAttributeFlags() override { return m_attributes; }
    bool IsFolder() override { return (m_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    int GetItemKind() override;
    CString GetFullPath() override;
    CString GetLocationSuffix() override;
    CString GetExtension() override;
    CString GetTypeName() override;
    bool IsReadOnly() override { return (m_attributes & FILE_ATTRIBUTE_READONLY) != 0; }
    HRESULT GetAccessedTime(FILETIME* time) override;
    uint64_t GetCompressedSize() override { return m_size; }
    bool IsHidden() override { return (m_attributes & FILE_ATTRIBUTE_HIDDEN) != 0; }
    int GetEncoding() override { return m_codePage; }
    boost::shared_ptr<INTERNAL_IFC::IResultSource> GetSource() override { return Source(); }
    // IContainerItemAttributesModifiable
    void NotifyChanged() override { ++m_changes; }
    uint64_t GetChangeCount() override { return m_changes; }
    // IContainerFile
    int GetContentEncoding() override { return m_codePage; }
    bool IsBinary() override { return false; }
    HRESULT GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr) override;
    boost::shared_ptr<ITextLineList> GetHitSource() override;
    // The lines learn the item they belong to (without keeping it alive).
    void SetHitSource(const boost::shared_ptr<ITextLineList>& lines) override;
    bool IsContentSearched() override { return m_contentSearched; }
    // IContainerItemCache
    IItemPropertyCache* GetCache() override { return this; }
    // ITokenizableItem
    HRESULT CreateToken(boost::shared_ptr<INTERNAL_IFC::IItemToken>* token, INTERNAL_IFC::ITokenExtractParms* parms,
                        INTERNAL_IFC::IWorkProgress* progress) override;
    void GetAccessToken(boost::shared_ptr<IAccessToken>* token) override;
    bool IsFileSystemItem() override { return !IsEntry(); }
    // IArchiveEntryPlace
    bool GetEntryPlace(uint64_t* place) override;
    // IItemPropertyCache: most items only ever hold their hit count, so one value is kept in place and the
    // maps are made when a second property is set.
    bool HasProperty(int id) override;
    void RemoveProperty(int id) override;
    void Clear() override;
    void SetValue(int id, const int64_t* value) override;
    void SetObject(int id, const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& object) override;
    int GetCount() override;
    void SetText(int id, const CString& text) override;
    bool GetText(int id, CString* text) override;
    bool GetValue(int id, int64_t* value) override;
    bool GetObject(int id, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* object) override;

    // The name's characters where the item keeps them (ended by a zero): they stay readable, unchanged, as
    // long as the item lives, also after a rename (which gives the item new ones).
    const wchar_t* NameChars() const { return m_text + m_nameStart; }
    size_t NameLength() const
    {
        return (m_entryLength ? m_pathLength + 1 + m_entryLength : m_pathLength) - m_nameStart;
    }
    // True when the item's location is its container's text alone (no folder inside an archive follows it).
    bool LocatedByContainer() const { return !IsEntry() || EntryFolderLength() == 0; }
    const boost::shared_ptr<INTERNAL_IFC::IContainer>& Container() const { return m_container; }
    // The file, or the archive that holds the entry (plain form).
    std::wstring Path() const;
    // GetFullPath's text into *path, whose memory a caller of many items reuses.
    void FullPath(std::wstring* path) const;
    // The entry's path inside the archive; empty for a file.
    std::wstring Entry() const { return std::wstring(EntryChars(), m_entryLength); }
    // The file was renamed on disk to path (in the same folder): the item takes its new name.
    void Renamed(const std::wstring& path);
    // The item as a shared owner of itself, for tokens.
    void SetSelf(const boost::weak_ptr<INTERNAL_IFC::IContainerItem>& self) { m_self = self; }

private:
    // Where the item's texts lie. m_text is a part of the path and a zero, then the entry (empty for a file)
    // and a zero.
    enum TextKind : uint8_t {
        // The item's own: the part is the whole path.
        TEXT_OWN,
        // Kept by the container: the part is the name, the path the container's folder and the name.
        TEXT_NAME_IN_FOLDER,
        // Kept by the container: the part is empty, the path the archive's, the container's own.
        TEXT_ENTRY_IN_ARCHIVE,
    };
    // What few items need: made when first needed.
    struct Extra;
    struct Properties;
    static constexpr int kNoValue = INT_MIN;
    bool ValueInPlace(int id) const { return m_valueId != kNoValue && m_valueId == id; }
    Properties* ExistingProperties() const;
    Extra& Made();
    Extra* Existing() const { return m_extra.load(std::memory_order_acquire); }
    bool IsEntry() const { return m_entryLength != 0; }
    const wchar_t* EntryChars() const { return m_text + m_pathLength + 1; }
    size_t EntryFolderLength() const;
    CResultContainer* Folder() const { return static_cast<CResultContainer*>(m_container.get()); }
    const boost::shared_ptr<INTERNAL_IFC::IResultSource>& Source() const;
    // Sets the texts from a path and an entry: kept by the container when it can give the rest.
    void SetTexts(const std::wstring& path, const std::wstring& entry);

    boost::shared_ptr<INTERNAL_IFC::IContainer> m_container;
    boost::weak_ptr<INTERNAL_IFC::IContainerItem> m_self;
    uint64_t m_size;
    FILETIME m_modified;
    const wchar_t* m_text = nullptr;
    uint32_t m_pathLength = 0; // of the part of the path in m_text
    uint32_t m_entryLength = 0;
    uint32_t m_nameStart = 0; // where the name begins in m_text
    DWORD m_attributes;
    int m_codePage;
    uint32_t m_changes = 0;
    TextKind m_kind = TEXT_OWN;
    bool m_contentSearched;
    // The search is the container's (else it is in the extra part).
    bool m_sourceOfContainer = false;
    // The property value held in place of the maps (its id kNoValue when none is): never also in the maps.
    int m_valueId = kNoValue;
    int64_t m_value = 0;
    std::atomic<Extra*> m_extra{nullptr};
};

// The containers of one search's results, keyed by path; the folder asked last is kept at hand.
struct CResultContainers {
    std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>> byPath;
    boost::shared_ptr<CResultContainer> lastFolder;
    std::shared_ptr<CResultTexts> texts = std::make_shared<CResultTexts>();
};

// Makes the item of a found file or entry (its container shared through containers).
boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeResultItem(
    const FoundItem& found, CResultContainers& containers, const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source,
    bool contentSearched);
boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeResultItem(
    const FoundItem& found, std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>>& containers,
    const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched);

} // namespace SEEKWELL
