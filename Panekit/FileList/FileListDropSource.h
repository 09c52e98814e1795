#pragma once
// The drop source of a drag out of a result list: a drop that no target accepted is cancelled, and an
// accepted drop first has the data source prepare its items (extracting virtual ones), cancelling when that
// fails or is cancelled.
#include <afxole.h>

class CFileListDataSource;

class CFileListDropSource : public COleDropSource {
public:
    explicit CFileListDropSource(CFileListDataSource* dataSource);
    virtual ~CFileListDropSource();

    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect) override;

    // Not owned; outlives the drag.
    CFileListDataSource* m_pDataSource;
    // The effect last passed to GiveFeedback: 0 while no target accepts the data.
    DWORD m_dwLastEffect;
    // Set when preparing the data at the drop failed; the drag start then tells the user.
    bool m_bNotPrepared;
};
