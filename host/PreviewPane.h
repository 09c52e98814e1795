#pragma once
// The host's Preview pane (View > Preview): a tool window holding the library's preview host view, which
// shows the result selected in the list.
#include <afxwin.h>
#include <string>
#include <boost/shared_ptr.hpp>
#include "FileListDocument.h"
#include "PreviewViewerApp.h"
#include "ToolWindow.h"

class CPreviewHandlerView;

namespace HOST {

class CPreviewPane : public CToolWindow {
public:
    // A shown tool window owned by owner; it deletes itself when closed. Null on failure.
    static CPreviewPane* Open(CWnd* owner, IFileListDocument* document, IFileListContainer* container,
                              IPreviewViewerApp* app);
    // Shows the item (prepared for reading first), or the message without one.
    void ShowItem(const INTERNAL_RESULT_LIST::ItemPtr& item);
    CPreviewHandlerView* View() const { return m_view.get(); }
    // Pictures the pane into path; false when it could not be written.
    bool SavePicture(const std::wstring& path);

protected:
    HWND FillingChild() const override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSetFocus(CWnd* old);
    // The cells are made over the theme's background: a new theme loads the item again.
    afx_msg LRESULT OnChangeVisualManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    IFileListDocument* m_document = nullptr;
    IFileListContainer* m_container = nullptr;
    IPreviewViewerApp* m_app = nullptr;
    boost::shared_ptr<CPreviewHandlerView> m_view;
    // Keeps an archive entry's extracted copy while it is shown.
    boost::shared_ptr<INTERNAL_IFC::IItemTokenList> m_tokens;
};

} // namespace HOST
