#pragma once
// The host's factories of the result file list.
#include <afxwin.h>

class IFileListDocument;
class IFileListContainer;
namespace INTERNAL_IFC {
class IFileListRowSource;
}

namespace PANEKIT {
// The list window (INTERNAL_IFC::ICustomListWnd by dynamic_cast) over parent's client area, holding the grid of
// the host's results; null when a window cannot be made, and then nothing made is left behind. The host keeps
// the three interfaces alive while the window lives; the window is destroyed with its parent.
CWnd* CreateFileListCtrl(CWnd* parent, IFileListDocument* document, IFileListContainer* container,
                         INTERNAL_IFC::IFileListRowSource* rowSource);
// A visible list frame with its view and a document of its own under parent; null when it cannot be made.
// The frame deletes itself when its window is destroyed. The list document is not used.
CFrameWnd* CreateFileListFrame(CWnd* parent, IFileListDocument* document);
} // namespace PANEKIT
