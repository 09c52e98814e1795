#pragma once
// One hit line of a result item with the lines around it: a text line that forwards to the wrapped one (so
// the composer composes it as any line), the observer of its glyphs (clicks select, the button toggles the
// surrounding lines, activation opens the line), the selection of its group and the group's cached tree.
#include "ContentsViewSite.h"
#include "PaintboxComposer.h"
#include "TextLines.h"

class CLineGraphic : public INTERNAL_IFC::ITextLine, public INTERNAL_IFC::IObserver {
public:
    typedef boost::shared_ptr<INTERNAL_IFC::ITextLine> LinePtr;

    // Seeds the line's expansion with expandedDefault unless it already has a state; safe on a worker.
    CLineGraphic(const LinePtr& line, const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                 bool expandedDefault);

    // The group's tree, composed when it was dropped; view receives repaints from now on.
    void GetComposition(boost::shared_ptr<INTERNAL_IFC::IComposition>& tree, IContentsViewSite* view,
                        const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                        const boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer>& composer);
    void ClearSelection();
    // The wrapped line or one of its surrounding lines with that number; empty when none has it.
    LinePtr FindLine(int number);
    void SelectLine(const LinePtr& line);
    // Shows or hides the surrounding lines and repaints the view.
    void SetExpanded(bool expanded);
    // The next or previous line of the group in display order, selected; empty at the group's end.
    LinePtr SelectNextLine();
    LinePtr SelectPreviousLine();
    INTERNAL_IFC::IComposition* FindOwnLineComposition(const LinePtr& line);
    void GetOwnLineStartPosition(POINT& position, const LinePtr& line);
    int GetOwnLineHeight(const LinePtr& line);
    // The wrapped line when the point lies on it in the last tree; empty otherwise.
    LinePtr LineFromPoint(const POINT& point);
    void DropTrees();

    const LinePtr& GetLine() const { return m_line; }
    const LinePtr& GetSelectedLine() const { return m_selectedLine; }
    // Whether the group's tree must be composed again.
    bool HasTree() const { return static_cast<bool>(m_tree); }

    // ITextLine: forwarded to the wrapped line, except the surrounding, which is this group's face.
    void GetText(CString* text) override { m_line->GetText(text); }
    int GetLineNumber() override { return m_line->GetLineNumber(); }
    int64_t GetFilePosition() override { return m_line->GetFilePosition(); }
    int GetOffset() override { return m_line->GetOffset(); }
    void GetHitSource(boost::shared_ptr<INTERNAL_IFC::ITextLineHitSource>* source) override
    {
        m_line->GetHitSource(source);
    }
    bool IsSelected() override { return m_line->IsSelected(); }
    void SetSelected(bool selected) override { m_line->SetSelected(selected); }
    int GetFlags() override { return m_line->GetFlags(); }
    int GetHitCount() override { return m_line->GetHitCount(); }
    int GetLength() override { return m_line->GetLength(); }
    CString GetTextCopy() override { return m_line->GetTextCopy(); }
    void SetSurroundingLines(const boost::shared_ptr<ITextLineList>& before,
                             const boost::shared_ptr<ITextLineList>& after) override
    {
        m_line->SetSurroundingLines(before, after);
    }
    INTERNAL_IFC::ITextLineSurrounding* GetSurrounding() override { return &m_surroundingFace; }
    void GetColorSource(boost::shared_ptr<INTERNAL_IFC::ITextLineColorSource>* source) override
    {
        m_line->GetColorSource(source);
    }

    long Notify(void* sender, unsigned int code) override;
    long Notify(void* sender, unsigned int code, const boost::shared_ptr<INTERNAL_IFC::IUnknownParms>& parms) override;

private:
    // The group's surrounding: forwards to the wrapped line's (the line's and the group's selection marks
    // share their names, so the group's face is an object of its own).
    class CSurroundingFace : public INTERNAL_IFC::ITextLineSurrounding {
    public:
        explicit CSurroundingFace(INTERNAL_IFC::ITextLineSurrounding* wrapped) : m_wrapped(wrapped) {}
        void GetLinesBefore(boost::shared_ptr<ITextLineList>* lines) override { m_wrapped->GetLinesBefore(lines); }
        void GetLinesAfter(boost::shared_ptr<ITextLineList>* lines) override { m_wrapped->GetLinesAfter(lines); }
        void SetExpanded(bool expanded) override { m_wrapped->SetExpanded(expanded); }
        bool IsExpanded() override { return m_wrapped->IsExpanded(); }
        bool HasExpandedState() override { return m_wrapped->HasExpandedState(); }
        void SetSelected(bool selected) override { m_wrapped->SetSelected(selected); }
        bool IsSelected() override { return m_wrapped->IsSelected(); }

    private:
        INTERNAL_IFC::ITextLineSurrounding* m_wrapped;
    };

    // One line on, or back, within the group; nothing when the group has no further line.
    LinePtr SelectAdjacentLine(bool forward);
    boost::shared_ptr<ITextLineList> Before();
    boost::shared_ptr<ITextLineList> After();
    CWnd* ViewWindow() const { return m_view ? m_view->GetViewWindow() : nullptr; }

    LinePtr m_line;
    LinePtr m_selectedLine;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    IContentsViewSite* m_view = nullptr;
    INTERNAL_IFC::ITextLineSurrounding* m_surrounding;
    CSurroundingFace m_surroundingFace;
    boost::shared_ptr<INTERNAL_IFC::IComposition> m_tree;
    boost::shared_ptr<INTERNAL_IFC::IComposition> m_lastTree;
};
