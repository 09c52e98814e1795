#pragma once
// A result of a search as the host and the library see it: a file of the file system or an entry of an
// archive, with its container, its cached properties and a token that opens it.
#include "Seekwell.h"
#include "FileSearch.h"
#include "Treewalk.h"
#include <map>
#include <boost/weak_ptr.hpp>

namespace SEEKWELL {

class CPropertyCache : public IItemPropertyCache
{
public:
    bool HasProperty(int id) override { return m_values.count(id) || m_texts.count(id) || m_objects.count(id); }
    void RemoveProperty(int id) override;
    void Clear() override;
    void SetValue(int id, const int64_t* value) override;
    void SetObject(int id, const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& object) override;
    int GetCount() override { return int(m_values.size() + m_texts.size() + m_objects.size()); }
    void SetText(int id, const CString& text) override;
    bool GetText(int id, CString* text) override;
    bool GetValue(int id, int64_t* value) override;
    bool GetObject(int id, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* object) override;

private:
    std::map<int, int64_t> m_values;
    std::map<int, CString> m_texts;
    std::map<int, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>> m_objects;
};

// A folder of the file system, or an archive (whose entries are virtual items). The files of a folder can be
// renamed in it; an archive's entries cannot.
class CResultContainer : public INTERNAL_IFC::IContainer, public INTERNAL_IFC::IContainerModifiable {
public:
    CResultContainer(const std::wstring& path, bool archive, const boost::shared_ptr<INTERNAL_IFC::IContainer>& parent)
        : m_path(path), m_archive(archive), m_parent(parent)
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

private:
    std::wstring m_path;
    bool m_archive;
    boost::shared_ptr<INTERNAL_IFC::IContainer> m_parent;
};

class CResultItem : public INTERNAL_IFC::IContainerItem,
                    public INTERNAL_IFC::IContainerItemAttributes,
                    public INTERNAL_IFC::IContainerItemAttributesModifiable,
                    public INTERNAL_IFC::IContainerFile,
                    public INTERNAL_IFC::IContainerItemCache,
                    public INTERNAL_IFC::ITokenizableItem,
                    public TREEWALK::IArchiveEntryPlace {
public:
    CResultItem(const FoundItem& found, const boost::shared_ptr<INTERNAL_IFC::IContainer>& container,
                const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched);

    // IContainerItem
    uint64_t GetId() override { return m_id; }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override { return m_container; }
    // IContainerItemAttributes
    CString GetName() override { return CString(m_name.c_str()); }
    uint64_t GetSize() override { return m_found.size; }
    HRESULT GetModifiedTime(FILETIME* time) override;
    HRESULT GetCreatedTime(FILETIME* time) override;
    DWORD GetAttributeFlags() override { return m_found.attributes; }
    bool IsFolder() override { return (m_found.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    int GetItemKind() override;
    CString GetFullPath() override;
    CString GetLocationSuffix() override { return CString(m_suffix.c_str()); }
    CString GetExtension() override;
    CString GetTypeName() override;
    bool IsReadOnly() override { return (m_found.attributes & FILE_ATTRIBUTE_READONLY) != 0; }
    HRESULT GetAccessedTime(FILETIME* time) override;
    uint64_t GetCompressedSize() override { return m_found.size; }
    bool IsHidden() override { return (m_found.attributes & FILE_ATTRIBUTE_HIDDEN) != 0; }
    int GetEncoding() override { return m_found.codePage; }
    boost::shared_ptr<INTERNAL_IFC::IResultSource> GetSource() override { return m_source; }
    // IContainerItemAttributesModifiable
    void NotifyChanged() override { ++m_changes; }
    uint64_t GetChangeCount() override { return m_changes; }
    // IContainerFile
    int GetContentEncoding() override { return m_found.codePage; }
    bool IsBinary() override { return false; }
    HRESULT GetResultMgr(boost::shared_ptr<INTERNAL_IFC::IResultMgr>* resultMgr) override;
    boost::shared_ptr<ITextLineList> GetHitSource() override { return m_hitLines; }
    // The lines learn the item they belong to (without keeping it alive).
    void SetHitSource(const boost::shared_ptr<ITextLineList>& lines) override
    {
        m_hitLines = lines;
        if (lines)
            lines->SetItem(m_self.lock());
    }
    bool IsContentSearched() override { return m_contentSearched; }
    // IContainerItemCache
    IItemPropertyCache* GetCache() override { return &m_cache; }
    // ITokenizableItem
    HRESULT CreateToken(boost::shared_ptr<INTERNAL_IFC::IItemToken>* token, INTERNAL_IFC::ITokenExtractParms* parms,
                        INTERNAL_IFC::IWorkProgress* progress) override;
    void GetAccessToken(boost::shared_ptr<IAccessToken>* token) override;
    bool IsFileSystemItem() override { return m_found.entry.empty(); }
    // IArchiveEntryPlace
    bool GetEntryPlace(uint64_t* place) override
    {
        if (!place || m_found.entry.empty())
            return false;
        *place = m_found.entryPlace;
        return true;
    }

    const FoundItem& Found() const { return m_found; }
    // The file was renamed on disk to path (in the same folder): the item takes its new name.
    void Renamed(const std::wstring& path);
    // The item as a shared owner of itself, for tokens.
    void SetSelf(const boost::weak_ptr<INTERNAL_IFC::IContainerItem>& self) { m_self = self; }

private:
    uint64_t m_id;
    FoundItem m_found;
    std::wstring m_name, m_suffix;
    boost::shared_ptr<INTERNAL_IFC::IContainer> m_container;
    boost::shared_ptr<INTERNAL_IFC::IResultSource> m_source;
    bool m_contentSearched;
    uint64_t m_changes = 0;
    boost::shared_ptr<ITextLineList> m_hitLines;
    CPropertyCache m_cache;
    CString m_typeName;
    bool m_typeKnown = false;
    boost::shared_ptr<IAccessToken> m_lastAccess;
    boost::weak_ptr<INTERNAL_IFC::IContainerItem> m_self;
};

// Makes the item of a found file or entry (its container shared through containers, keyed by path).
boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeResultItem(
    const FoundItem& found, std::map<std::wstring, boost::shared_ptr<INTERNAL_IFC::IContainer>>& containers,
    const boost::shared_ptr<INTERNAL_IFC::IResultSource>& source, bool contentSearched);

} // namespace SEEKWELL
