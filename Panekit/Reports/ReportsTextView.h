#pragma once
// A text report, or a message of the reports document, read-only in a Scintilla editor: the document's font
// and zoom, the theme's colours, the host's tab width; at most 50 MiB of a report is shown. The editor keeps
// the host's word wrap when it is made anew.
#include <afxwin.h>
#include <string>
#include <Scintilla.h>
#include "LibraryLoader.h"

class CReportsDoc;

class CReportsTextView : public CView {
    DECLARE_DYNCREATE(CReportsTextView)

public:
    enum { EDITOR_ID = 901 };
    // The most of a report that is shown.
    static const ULONG kMaxReportBytes = 52428800;

    CReportsTextView();
    ~CReportsTextView() override;

    HRESULT SetText(const std::string& utf8);
    HRESULT LoadStream(IStream* stream);
    void ResetStyles();
    // The position after the last line; 0 without an editor.
    sptr_t GetEndPosition();
    sptr_t SendEditor(UINT message, uptr_t wParam = 0, sptr_t lParam = 0);
    CReportsDoc* GetReportsDoc();
    void CreateEditor();
    void ApplyStyles();

    HWND GetEditorWindow() const { return m_editor; }
    bool HasEditor() const { return m_direct != nullptr; }
    // The editor's whole text.
    std::string GetEditorText();

    // The name of the editor's library (tests replace it to see the failure).
    static std::wstring& EditorModuleName();

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnContextMenu(CWnd* window, CPoint point);
    afx_msg LRESULT OnSettingsChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void OnZoom();
    void OnPainted();
    HRESULT SetTextSteps(const std::string& utf8);
    HRESULT LoadStreamSteps(IStream* stream);

    HMODULE m_module;
    HWND m_editor;
    SciFnDirect m_direct;
    sptr_t m_pointer;
    CLibraryLoader m_loader;
    std::string m_visualManagerName;
    bool m_restylePending;
};
