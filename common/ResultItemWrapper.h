#pragma once
// Adaptor of a result item: its names, size text and hit lines, with the item's faces cast once.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"
#include "TextLines.h"

class CResultItemWrapper {
public:
    explicit CResultItemWrapper(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);

    void GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item) const;
    // The item's text for captions; empty without an item.
    void GetDisplayName(CString* name);
    // The container's folder text followed by the item's name.
    void GetFullPath(CString* path);
    // The item's lines with hits; empty when the item is not a searched file.
    void GetTextLines(boost::shared_ptr<ITextLineList>* lines);
    int GetTextLineCount();
    // Empty for folders; else the size in KB rounded up, in the format, followed by " KB".
    void GetSizeText(CString* text, const NUMBERFMTW* format);

private:
    INTERNAL_IFC::IContainerItemAttributes* Attributes();
    INTERNAL_IFC::IContainerFile* File();

    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    boost::shared_ptr<INTERNAL_IFC::IContainer> m_container;
    INTERNAL_IFC::IContainerItemAttributes* m_attributes = nullptr;
    INTERNAL_IFC::IContainerFile* m_file = nullptr;
    bool m_castAttributes = false, m_castFile = false, m_castContainer = false;
};
