#pragma once
// The host's Preview pane (View > Preview): a tool window beside the viewer holding the library's preview
// window, which shows the selected result's preview or the selected results' thumbnails, with its size toolbar.
#include <afxwin.h>
#include <string>
#include "FileListDocument.h"
#include "PreviewViewerApp.h"
#include "ToolWindow.h"

class CPreviewListWnd;

namespace HOST {

class CPreviewPane : public CToolWindow {
public:
    // A shown tool window owned by owner, placed beside its right edge; it deletes itself when closed. Null on
    // failure.
    static CPreviewPane* Open(CWnd* owner, IFileListDocument* document, IFileListContainer* container,
                              IPreviewViewerApp* app);
    // The host's selection changed: the preview window shows the new one.
    void SelectionChanged();
    // A new search: the preview window drops its images and loads the next selection anew.
    void ResultsReset();
    // The library's preview window; null when it could not be made.
    CPreviewListWnd* PreviewWindow() const;
    // Chooses a size as the size menu does (0-3 thumbnails, 4 the single preview).
    void ChooseSize(int size);
    // Scrolls the thumbnails to the first one of that name.
    void ShowRowOf(const wchar_t* name);
    // Pictures the pane into path; false when it could not be written.
    bool SavePicture(const std::wstring& path);

protected:
    HWND FillingChild() const override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSetFocus(CWnd* old);
    // The cells are made over the theme's background: a new theme makes them again.
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    IFileListDocument* m_document = nullptr;
    IFileListContainer* m_container = nullptr;
    IPreviewViewerApp* m_app = nullptr;
    // The preview window deletes itself with its window.
    HWND m_preview = nullptr;
};

} // namespace HOST
