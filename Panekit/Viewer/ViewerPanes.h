#pragma once
// What the viewer document asks of its text view and its find bar. The document finds them among its views
// by these faces, so it works with any view class that offers them.
#include <afx.h>
#include <boost/shared_ptr.hpp>
#include "TextLines.h"
#include "UnknownIfc.h"

class IViewerTextView {
public:
    virtual ~IViewerTextView() {}
    // line is zero-based.
    virtual void GoToLine(int line) = 0;
    virtual void GoToNextHit(bool forward) = 0;
    virtual void SetWordWrap(bool wrap) = 0;
    // oneLine limits a selection over lines to the caret's line; with nothing selected the text is the word at
    // the caret, or empty when selectionOnly.
    virtual CString GetSelectedText(bool oneLine, bool selectionOnly) = 0;
    // The word remembered for the last context menu.
    virtual CString GetCurrentWord() = 0;
    // One-based; 1 without an editor.
    virtual int GetCaretLine() = 0;
    virtual void SaveViewState(boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>* state) = 0;
    virtual bool RestoreViewState(const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>& state) = 0;
    virtual void SelectLineHits(const boost::shared_ptr<INTERNAL_IFC::ITextLine>& line) = 0;
    virtual int GetLineHeight() = 0;
    virtual bool HasEditor() = 0;
    // The editor's direct function.
    virtual LRESULT SendEditor(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) = 0;
};

class IViewerFindBar {
public:
    virtual ~IViewerFindBar() {}
    virtual void SetSearchText(const CString& text) = 0;
    // Searches the current text at once.
    virtual void RunSearch() = 0;
};
