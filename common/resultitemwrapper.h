#pragma once
// One search result as the windows need it: its name, path, size and date texts, its container, result
// source and traversal data, its hit lines, and renaming. Built for one use and dropped; it caches what it
// fetched (container, opened container, three casts) for its own lifetime. One thread at a time.
#include <afx.h>
#include <windows.h>
#include <boost/shared_ptr.hpp>

#include "ContainerItem.h"
#include "ItemTokens.h"
#include "Search.h"
#include "TextLines.h"

class CResultItemWrapper
{
public:
    explicit CResultItemWrapper(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);
    virtual ~CResultItemWrapper();

    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetItem() const { return m_item; }
    // Null when the item lacks the interface.
    INTERNAL_IFC::IContainerItemAttributes* GetAttributes();
    INTERNAL_IFC::ITokenizableItem* GetTokenizableItem();
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer();

    CString GetFileName();
    // The container's path followed by the file name.
    CString GetFullPath();
    CString GetDisplayFolder();
    CString GetDisplayPath();
    CString GetDisplayName();
    // The container path, plus the location suffix for items that are not of the file system.
    CString GetFolderText();
    // Empty for a folder; otherwise the size in kilobytes, rounded up, and the unit text.
    CString GetSizeText(const NUMBERFMTW* format);
    // The modified date and time in local time; empty when the time cannot be shown.
    CString GetModifiedText();
    // "   (size,  date)" or, for a folder, "   (date)".
    CString GetDetailsSuffix(const NUMBERFMTW* format);
    CString GetDescription();

    boost::shared_ptr<INTERNAL_IFC::IResultSource> GetResultSource();
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> GetResultMgr();
    // Never throws: failures are logged and returned.
    [[nodiscard]] HRESULT GetTraverseData(boost::shared_ptr<INTERNAL_IFC::ITreewalkData>* data);
    const boost::shared_ptr<INTERNAL_IFC::IContainer>&
    GetOpenedContainer(boost::shared_ptr<INTERNAL_IFC::ITreewalkData> data, INTERNAL_IFC::IWorkProgress* progress);
    // Whether Rename may be offered; false (logged) on any failure.
    bool IsModifiable();
    [[nodiscard]] HRESULT Rename(const CString& newName, CString* finalName);

    boost::shared_ptr<INTERNAL_IFC::IHitSource> GetTextLines();
    int GetTextLineCount();
    // -1 when neither hit lines nor a cached hit count are known.
    int GetItemHitCount();

private:
    INTERNAL_IFC::IContainerFile* GetFile();

    boost::shared_ptr<INTERNAL_IFC::IContainer> m_container;
    boost::shared_ptr<INTERNAL_IFC::IContainer> m_openedContainer;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    INTERNAL_IFC::IContainerFile* m_file = nullptr;
    INTERNAL_IFC::ITokenizableItem* m_tokenizable = nullptr;
    INTERNAL_IFC::IContainerItemAttributes* m_attributes = nullptr;
};
