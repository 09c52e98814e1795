// The drop source of the result lists.
#include "FileListDropSource.h"

#include "FileListDataSource.h"

// Decides, when the mouse button is released, whether a drag ends as a drop or a cancel.
// GiveFeedback records the target's latest effect and QueryContinueDrag reads it at the release.
// The first accepted release switches the data source to prepared data and, for virtual items,
// fetches the tokens before the target gets the drop.
CFileListDropSource::CFileListDropSource(CFileListDataSource* dataSource)
    : m_pDataSource(dataSource),
      m_dwLastEffect(0),
      m_bNotPrepared(false)
{
}

CFileListDropSource::~CFileListDropSource()
{
}

SCODE CFileListDropSource::GiveFeedback(DROPEFFECT dropEffect)
{
    m_dwLastEffect = dropEffect;
    return COleDropSource::GiveFeedback(dropEffect);
}

SCODE CFileListDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    SCODE answer = COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
    if (answer != DRAGDROP_S_DROP || !m_pDataSource)
        return answer;
    // The base class reports a drop on release even over a target that refuses it.
    if (m_dwLastEffect == 0)
        return DRAGDROP_S_CANCEL;
    if (m_pDataSource->m_bPrepared)
        return DRAGDROP_S_DROP;
    m_pDataSource->m_bPrepared = true;
    if (m_pDataSource->m_bExtract) {
        // Replaces the cached paths that did not exist yet by the files the preparation makes.
        m_pDataSource->DelayRenderData(CF_HDROP);
        INTERNAL_IFC::IItemTokenList* tokens = nullptr;
        if (m_pDataSource->GetTokens(&tokens) != S_OK) {
            m_bNotPrepared = true;
            return DRAGDROP_S_CANCEL;
        }
    }
    return DRAGDROP_S_DROP;
}
