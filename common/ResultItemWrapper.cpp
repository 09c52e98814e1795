/*
 * Answers questions about one result item by casting it to the faces it may have and asking those.
 * Attributes and File do the casts on first use and keep the outcome, and the public methods give
 * empty texts, lines or a zero count when a face is absent.
 */
#include "ResultItemWrapper.h"
#include "LibraryGlobals.h"
#include "NumberFormatStruct.h"

CResultItemWrapper::CResultItemWrapper(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) : m_item(item)
{
}

void CResultItemWrapper::GetItem(boost::shared_ptr<INTERNAL_IFC::IContainerItem>* item) const
{
    if (item)
        *item = m_item;
}

INTERNAL_IFC::IContainerItemAttributes* CResultItemWrapper::Attributes()
{
    // The flag, not the pointer, tells whether the cast was tried, so a null outcome is kept too.
    // An empty m_item also casts to null.
    if (!m_castAttributes) {
        m_castAttributes = true;
        m_attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(m_item.get());
    }
    return m_attributes;
}

INTERNAL_IFC::IContainerFile* CResultItemWrapper::File()
{
    if (!m_castFile) {
        m_castFile = true;
        m_file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(m_item.get());
    }
    return m_file;
}

void CResultItemWrapper::GetDisplayName(CString* name)
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = Attributes();
    *name = attributes ? attributes->GetFullPath() : CString();
}

void CResultItemWrapper::GetFullPath(CString* path)
{
    // The container is asked for once, even if the answer is empty.
    if (!m_castContainer && m_item) {
        m_castContainer = true;
        m_container = m_item->GetContainer();
    }
    INTERNAL_IFC::IContainerItemAttributes* attributes = Attributes();
    *path = (m_container ? m_container->GetPath() : CString()) + (attributes ? attributes->GetName() : CString());
}

void CResultItemWrapper::GetTextLines(boost::shared_ptr<ITextLineList>* lines)
{
    INTERNAL_IFC::IContainerFile* file = File();
    *lines = file ? file->GetHitSource() : boost::shared_ptr<ITextLineList>();
}

int CResultItemWrapper::GetTextLineCount()
{
    boost::shared_ptr<ITextLineList> lines;
    GetTextLines(&lines);
    return lines ? lines->GetCount() : 0;
}

void CResultItemWrapper::GetSizeText(CString* text, const NUMBERFMTW* format)
{
    text->Empty();
    INTERNAL_IFC::IContainerItemAttributes* attributes = Attributes();
    if (!attributes || attributes->IsFolder())
        return;
    // Rounds up without adding to the size first, which could overflow: 1024 bytes give 1, 1025
    // give 2 and 0 gives 0.
    const uint64_t kilobytes = attributes->GetSize() / 1024 + (attributes->GetSize() % 1024 ? 1 : 0);
    *text = FormatNumber(kilobytes, format).c_str();
    *text += L" ";
    *text += PANEKIT::GetLanguageText(416, L"KB");
}
