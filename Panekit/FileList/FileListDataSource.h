#pragma once
// The data of a drag out of a result list: the dragged items' files as CF_HDROP and, for plain files, as
// the shell's "Shell IDList Array", both rendered only when a drop target asks. Items are turned into
// tokens (and virtual items extracted) by the list's token provider, at the latest when the drop is
// accepted; until then a drag of virtual items offers the paths they would get in the temporary folder.
// Create with new; reference-counted as an OLE object. UI thread only.
#include <afxole.h>
#include <shlobj.h>
#include <memory>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"
#include "ItemTokens.h"

class CFileListDataSource : public COleDataSource {
public:
    CFileListDataSource();
    virtual ~CFileListDataSource();

    // The filled token list; the provider fills it on the first call that needs it.
    [[nodiscard]] HRESULT GetTokens(INTERNAL_IFC::IItemTokenList** tokens);
    // CF_HDROP of the tokens' files; NULL when there are none.
    HGLOBAL RenderDropFiles(INTERNAL_IFC::IItemTokenList* tokens);
    // Keeps the tokens' access objects and makes the double-NUL list of their paths.
    [[nodiscard]] HRESULT CollectFilePaths(INTERNAL_IFC::IItemTokenList* tokens);
    // The shell's "Shell IDList Array" block for the tokens' files.
    [[nodiscard]] HRESULT RenderShellIdList(INTERNAL_IFC::IItemTokenList* tokens, HGLOBAL* data);
    // Absolute ID lists of the paths, in their order, replacing the earlier ones.
    [[nodiscard]] HRESULT CreateIdLists(const std::vector<CString>& paths);

    // Set by the drop source when the drop is accepted: data is made from the prepared tokens from then on.
    bool m_bPrepared;
    // Set by the drag start when a virtual item is dragged.
    bool m_bExtract;
    // The paths of the files in m_accessTokens, as a double-NUL list.
    std::vector<BYTE> m_fileList;
    // Held for the data source's lifetime, so that extracted files stay while a drop target uses them.
    std::vector<boost::shared_ptr<IAccessToken>> m_accessTokens;
    // One absolute ID list per file of the shell's data, freed with CoTaskMemFree.
    std::unique_ptr<std::vector<LPITEMIDLIST>> m_pIdLists;
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> m_tokenList;
    std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> m_items;
    // The list that prepares the items; not owned.
    INTERNAL_IFC::ITokenProviderUI* m_pTokenProvider;

protected:
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override;
    virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium) override;
    virtual BOOL OnSetData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium, BOOL bRelease) override;

private:
    // The CF_HDROP of the paths that the dragged virtual items would get in the temporary folder.
    HGLOBAL RenderTempPlaceholders();
    void FreeIdLists();
};

// The registered "Shell IDList Array" clipboard format.
CLIPFORMAT GetShellIdListFormat();
// The tokens' file paths, in their order, without long-path prefixes.
void GetTokenPaths(INTERNAL_IFC::IItemTokenList* tokens, std::vector<CString>& paths);
// A movable DROPFILES block of UTF-16 paths over a double-NUL list; NULL for a count below 1.
HGLOBAL MakeDropFiles(int count, const std::vector<BYTE>& doubleNulList);
// Copies source into destination; an empty destination (TYMED_NULL) first takes the source's type.
BOOL CopyStgMedium(CLIPFORMAT format, STGMEDIUM* destination, const STGMEDIUM* source);
