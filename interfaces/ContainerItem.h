#pragma once
// A search result as the host hands it around: a file, a folder or an entry inside a container such as an
// archive. The item is split over several faces reached by dynamic_cast: attributes, file, property cache,
// tokens. Items are held by boost::shared_ptr; a container outlives the items that name it.
#include <afx.h>
#include <cstdint>
#include <boost/shared_ptr.hpp>
#include "UnknownIfc.h"

// The code for an index outside a list (the toolchain's headers lack it).
#ifndef E_BOUNDS
#define E_BOUNDS ((HRESULT)0x8000000BL)
#endif

class IItemPropertyCache;
class IAccessToken;
class ITextLineList;

namespace INTERNAL_IFC {

class IContainer;
class IContainerPart;
class IResultSource;
class IResultMgr;
class IItemToken;
class ITokenExtractParms;
class IWorkProgress;

// What an item is: kind 1 lives inside a container of the host (an archive entry) and must be extracted to
// be opened; kind 2 is a file or folder of the file system, opened where it is.
enum ItemKind
{
    ITEM_KIND_VIRTUAL = 1,
    ITEM_KIND_FILE_SYSTEM = 2,
};

class IContainerItem
{
public:
    virtual ~IContainerItem() {}
    // A number that no other item of the process has.
    virtual uint64_t GetId() = 0;
    virtual boost::shared_ptr<IContainer> GetContainer() = 0;
};

class IContainer
{
public:
    virtual ~IContainer() {}
    // The container that holds this one (the folder of an archive); empty for a folder of the file system.
    virtual boost::shared_ptr<IContainer> GetParentContainer() = 0;
    // ITEM_KIND_VIRTUAL for an archive or a folder inside one, ITEM_KIND_FILE_SYSTEM for a folder on disk.
    virtual int GetContainerKind() = 0;
    // The archive file a virtual container lies in; empty for a folder on disk.
    virtual CString GetArchivePath() = 0;
    // The text that the item's name follows to make its full path (it ends with its separator).
    virtual CString GetPath() = 0;
    // The text shown for the container in the location column.
    virtual CString GetLocationText() = 0;
    // The container's location as parts: a folder of the file system (kind PART_FOLDER), then for a
    // container inside an archive the archive's file name (PART_ARCHIVE) and the folder inside it
    // (PART_ARCHIVE_FOLDER). A container that does not say has none.
    virtual int GetPartCount() { return 0; }
    // E_BOUNDS (part left empty) for an index outside the parts.
    virtual HRESULT GetPart(int index, boost::shared_ptr<IContainerPart>* part)
    {
        if (part)
            part->reset();
        (void)index;
        return E_BOUNDS;
    }
    // The host's order of containers: by their path text, case ignored.
    virtual bool IsLessThan(const boost::shared_ptr<IContainer>& other)
    {
        return other && GetPath().CompareNoCase(other->GetPath()) < 0;
    }
};

// One part of a container's location.
class IContainerPart {
public:
    enum Kind {
        PART_FOLDER = 1,         // a folder of the file system, with its trailing backslash
        PART_ARCHIVE = 2,        // the name of the archive file the container lies in
        PART_ARCHIVE_FOLDER = 3, // the folder inside the archive, with its trailing backslash
    };
    virtual ~IContainerPart() {}
    virtual int GetKind() = 0;
    virtual CString GetText() = 0;
};

// A container whose items may be renamed.
class IContainerModifiable
{
public:
    virtual ~IContainerModifiable() {}
    virtual bool CanModifyItem(const boost::shared_ptr<IContainerItem>& item) = 0;
    // finalName receives the name the item has afterwards.
    virtual HRESULT RenameItem(const boost::shared_ptr<IContainerItem>& item, const CString& newName,
                               CString* finalName) = 0;
};

class IContainerItemAttributes
{
public:
    virtual ~IContainerItemAttributes() {}
    virtual CString GetName() = 0;
    // In bytes.
    virtual uint64_t GetSize() = 0;
    // UTC; a failure code when the item has no such time.
    virtual HRESULT GetModifiedTime(FILETIME* time) = 0;
    virtual HRESULT GetCreatedTime(FILETIME* time) = 0;
    // FILE_ATTRIBUTE_* bits.
    virtual DWORD GetAttributeFlags() = 0;
    virtual bool IsFolder() = 0;
    // One of ItemKind.
    virtual int GetItemKind() = 0;
    virtual CString GetFullPath() = 0;
    // What follows the container path for items that are not of the file system (the entry's folder in
    // its archive).
    virtual CString GetLocationSuffix() = 0;
    // The name's extension without its dot; empty when there is none.
    virtual CString GetExtension() = 0;
    // The shell's type text ("Text Document").
    virtual CString GetTypeName() = 0;
    virtual bool IsReadOnly() = 0;
    virtual HRESULT GetAccessedTime(FILETIME* time) = 0;
    // The stored size of an archive entry; GetSize for any other item.
    virtual uint64_t GetCompressedSize() = 0;
    virtual bool IsHidden() = 0;
    // The text encoding the contents search found (a code page; 1200 and 1201 for UTF-16), -1 when not read.
    virtual int GetEncoding() = 0;
    // The search that found the item; empty when it has none.
    virtual boost::shared_ptr<IResultSource> GetSource() = 0;
};

// Attributes that can change while the item is shown.
class IContainerItemAttributesModifiable
{
public:
    virtual ~IContainerItemAttributesModifiable() {}
    // Raises the change count after the item's attributes were re-read.
    virtual void NotifyChanged() = 0;
    // Grows with every change; views recompose what they drew of the item when it grew.
    virtual uint64_t GetChangeCount() = 0;
};

// The face of an item whose contents were searched.
class IContainerFile
{
public:
    virtual ~IContainerFile() {}
    // As IContainerItemAttributes::GetEncoding.
    virtual int GetContentEncoding() = 0;
    // True when the contents search skipped the file as binary.
    virtual bool IsBinary() = 0;
    virtual HRESULT GetResultMgr(boost::shared_ptr<IResultMgr>* resultMgr) = 0;
    // The text lines of the file that hold hits; empty when the contents were not searched.
    virtual boost::shared_ptr<ITextLineList> GetHitSource() = 0;
    virtual void SetHitSource(const boost::shared_ptr<ITextLineList>& lines) = 0;
    // True when the contents of the file were searched, so that its hit lines are known.
    virtual bool IsContentSearched() = 0;
};

class IContainerItemCache
{
public:
    virtual ~IContainerItemCache() {}
    // Owned by the item; lives as long as the item.
    virtual IItemPropertyCache* GetCache() = 0;
};

// The origin of a result: the search that found it.
class IResultSource
{
public:
    virtual ~IResultSource() {}
    virtual HRESULT GetResultMgr(boost::shared_ptr<IResultMgr>* resultMgr) = 0;
};

// An item that can give access to its file: directly or through an extracted copy.
class ITokenizableItem
{
public:
    virtual ~ITokenizableItem() {}
    // A token for the item; for a virtual item this extracts it.
    virtual HRESULT CreateToken(boost::shared_ptr<IItemToken>* token, ITokenExtractParms* parms,
                                IWorkProgress* progress) = 0;
    // The access object of the token made last; empty when none was made.
    virtual void GetAccessToken(boost::shared_ptr<IAccessToken>* token) = 0;
    // True for a file of the file system, which the shell can be asked about.
    virtual bool IsFileSystemItem() = 0;
};

} // namespace INTERNAL_IFC

// Numbered pieces of state kept with an item, so that they outlive the windows that made them.
// Used on the UI thread only.
class IItemPropertyCache
{
public:
    virtual ~IItemPropertyCache() {}
    virtual bool HasProperty(int id) = 0;
    virtual void RemoveProperty(int id) = 0;
    virtual void Clear() = 0;
    virtual void SetValue(int id, const int64_t* value) = 0;
    virtual void SetObject(int id, const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& object) = 0;
    virtual int GetCount() = 0;
    virtual void SetText(int id, const CString& text) = 0;
    virtual bool GetText(int id, CString* text) = 0;
    // False when the property was never set.
    virtual bool GetValue(int id, int64_t* value) = 0;
    virtual bool GetObject(int id, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* object) = 0;
};

// Property numbers shared by the windows.
enum ItemPropertyId
{
    ITEMPROP_HIT_COUNT = 6,      // value: the item's number of hits
    ITEMPROP_VIEW_STATE = 7,     // object: the text viewer's saved state
    ITEMPROP_EXPANDED = 10,      // value 1 or 0: the contents view shows the lines around the hits
    ITEMPROP_SCROLL_POS = 11,    // value: contents view scroll position, x low 32 bits, y high 32 bits
};

// The way to an item's file: GetPath is a file that can be opened and read.
class IAccessToken
{
public:
    virtual ~IAccessToken() {}
    // True when the path is an extracted copy that goes away with the last access object.
    virtual bool IsTemporary() = 0;
    virtual CString GetPath() = 0;
};

namespace INTERNAL_IFC {
using ::IAccessToken;
using ::IItemPropertyCache;
typedef ::IAccessToken IItemTokenAccess;
} // namespace INTERNAL_IFC
typedef IAccessToken IItemTokenAccess;
