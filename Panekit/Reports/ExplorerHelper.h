#pragma once
// Opening Explorer on result items with the items selected, one window per folder, and copying their paths.
// UI thread only, COM initialised. Failures are written to the log; the caller decides what the user sees.
#include <afx.h>
#include <shlobj.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ContainerItem.h"

typedef std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>> ExplorerItemList;

// S_OK when at least one folder was opened, S_FALSE when none could be (an empty list, or every group
// failed); the failure of the walk itself otherwise. Reorders items so that those of one folder stand together.
HRESULT OpenItemsInExplorer(ExplorerItemList& items);
// The full paths, one per line, on the clipboard.
HRESULT CopyItemPathsToClipboard(const ExplorerItemList& items, HWND owner);

// The shell call that opens a folder window with children selected; tests put their own in its place.
typedef HRESULT(WINAPI* OpenFolderFunction)(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY children,
                                            DWORD flags);
// Returns the one used before; null restores the shell's.
OpenFolderFunction SetOpenFolderFunction(OpenFolderFunction function);
