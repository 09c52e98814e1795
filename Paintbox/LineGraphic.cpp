/*
 * Keeps the selection, the expansion and the cached tree of one hit line and the lines around it.
 * Clicks and toggles arrive through Notify and lead to SelectLine or SetExpanded, which change the
 * state, drop m_tree and repaint the view; the next GetComposition then composes the group again.
 * m_lastTree outlives those drops, so position, height and point queries go on answering from the
 * tree last composed until a new one replaces it.
 */
#include "LineGraphic.h"
#include "AppMessages.h"

using namespace INTERNAL_IFC;

// m_surrounding is a bare pointer taken from line and used unchecked, so line must not be null and
// must have a surrounding. m_line holds the line for as long as this object lives.
CLineGraphic::CLineGraphic(const LinePtr& line, const boost::shared_ptr<IContainerItem>& item, bool expandedDefault)
    : m_line(line),
      m_item(item),
      m_surrounding(line->GetSurrounding()),
      m_surroundingFace(m_surrounding)
{
    if (!m_surrounding->HasExpandedState())
        m_surrounding->SetExpanded(expandedDefault);
}

void CLineGraphic::GetComposition(boost::shared_ptr<IComposition>& tree, IContentsViewSite* view,
                                  const boost::shared_ptr<ILayoutMgr>& layout,
                                  const boost::shared_ptr<IContentsViewComposer>& composer)
{
    // layout and composer are used only when no tree is cached, so a change in either shows only
    // once m_tree has been dropped, for example by DropTrees.
    if (!m_tree) {
        composer->ComposeTextLines(m_tree, layout, this);
        m_lastTree = m_tree;
    }
    m_view = view;
    tree = m_tree;
}

void CLineGraphic::ClearSelection()
{
    if (!m_selectedLine)
        return;
    if (m_selectedLine->IsSelected())
        m_selectedLine->SetSelected(false);
    // Dropped so that the next GetComposition composes the group without the selection.
    m_tree.reset();
    m_selectedLine.reset();
    m_surrounding->SetSelected(false);
}

boost::shared_ptr<ITextLineList> CLineGraphic::Before()
{
    boost::shared_ptr<ITextLineList> lines;
    m_surrounding->GetLinesBefore(&lines);
    return lines;
}

boost::shared_ptr<ITextLineList> CLineGraphic::After()
{
    boost::shared_ptr<ITextLineList> lines;
    m_surrounding->GetLinesAfter(&lines);
    return lines;
}

CLineGraphic::LinePtr CLineGraphic::FindLine(int number)
{
    if (m_line->GetLineNumber() == number)
        return m_line;
    for (const auto& list : {Before(), After()}) {
        int count = list ? list->GetCount() : 0;
        for (int i = 0; i < count; ++i) {
            LinePtr line;
            if (SUCCEEDED(list->GetAt(&line, i)) && line && line->GetLineNumber() == number)
                return line;
        }
    }
    return LinePtr();
}

void CLineGraphic::SelectLine(const LinePtr& line)
{
    // Choosing the selected line again keeps the tree, but the group mark, the view's selection
    // and the focus notice below are still renewed.
    if (line != m_selectedLine) {
        if (m_view)
            m_view->ClearAllSelections();
        else
            ClearSelection();
        line->SetSelected(true);
        m_tree.reset();
    }
    m_surrounding->SetSelected(true);
    m_selectedLine = line;
    if (m_view) {
        m_view->SetSelection(m_item, line);
        if (CWnd* window = ViewWindow(); window && window->GetSafeHwnd())
            window->Invalidate(FALSE);
        m_view->NotifyFocusChanged();
    }
}

void CLineGraphic::SetExpanded(bool expanded)
{
    m_surrounding->SetExpanded(expanded);
    m_tree.reset();
    if (CWnd* window = ViewWindow(); window && window->GetSafeHwnd())
        window->Invalidate(TRUE);
}

CLineGraphic::LinePtr CLineGraphic::SelectNextLine()
{
    return SelectAdjacentLine(true);
}

CLineGraphic::LinePtr CLineGraphic::SelectPreviousLine()
{
    return SelectAdjacentLine(false);
}

CLineGraphic::LinePtr CLineGraphic::SelectAdjacentLine(bool forward)
{
    // Going back walks the same lines the other way: the lines after, the hit line, then the lines before.
    const auto ahead = forward ? After() : Before();
    const auto behind = forward ? Before() : After();
    auto edge = [forward](const boost::shared_ptr<ITextLineList>& list, LinePtr* line) {
        forward ? list->GetFirst(line) : list->GetLast(line);
    };
    auto step = [forward](const boost::shared_ptr<ITextLineList>& list, LinePtr* line, const LinePtr& from) {
        forward ? list->GetNext(line, from) : list->GetPrevious(line, from);
    };
    const bool expanded = m_surrounding->IsExpanded();
    LinePtr answer;
    if (!m_selectedLine) {
        if (expanded && behind && behind->GetCount() > 0)
            edge(behind, &answer);
        else
            answer = m_line;
    } else {
        // A copy is needed because ClearSelection resets m_selectedLine, and the search below
        // starts from the old line.
        LinePtr selected = m_selectedLine;
        ClearSelection();
        if (!expanded)
            return LinePtr();
        if (selected == m_line) {
            if (ahead)
                edge(ahead, &answer);
        } else if (behind && behind->Contains(selected)) {
            step(behind, &answer, selected);
            if (!answer)
                answer = m_line;
        } else if (ahead && ahead->Contains(selected)) {
            step(ahead, &answer, selected);
        }
    }
    if (answer)
        SelectLine(answer);
    return answer;
}

IComposition* CLineGraphic::FindOwnLineComposition(const LinePtr& line)
{
    auto* tree = dynamic_cast<IMultiLineComposition*>(m_lastTree.get());
    return tree && line ? tree->FindLine(line->GetLineNumber()) : nullptr;
}

void CLineGraphic::GetOwnLineStartPosition(POINT& position, const LinePtr& line)
{
    position = POINT{0, 0};
    if (IComposition* composition = FindOwnLineComposition(line))
        composition->GetStartPosition(position);
}

int CLineGraphic::GetOwnLineHeight(const LinePtr& line)
{
    CMeasurement height;
    IComposition* composition = FindOwnLineComposition(line);
    return composition ? composition->GetHeight(height).m_value : 0;
}

CLineGraphic::LinePtr CLineGraphic::LineFromPoint(const POINT& point)
{
    auto* tree = dynamic_cast<IMultiLineComposition*>(m_lastTree.get());
    // Only the hit line's number is accepted; a point on a line with another number gives empty.
    if (tree && tree->LineFromPoint(&point) == m_line->GetLineNumber())
        return m_line;
    return LinePtr();
}

void CLineGraphic::DropTrees()
{
    // From here the position and height queries answer zero until the group is composed again.
    m_tree.reset();
    m_lastTree.reset();
}

long CLineGraphic::Notify(void*, unsigned int code)
{
    if (code == WM_APP_GLYPH_TOGGLE_EXPAND)
        SetExpanded(!m_surrounding->IsExpanded());
    return 0;
}

long CLineGraphic::Notify(void*, unsigned int code, const boost::shared_ptr<IUnknownParms>& parms)
{
    // Parameters of another type, or none at all, make the cast null and are ignored.
    const auto* line = dynamic_cast<const CNotifyLine*>(parms.get());
    if (!line)
        return 0;
    if (code == WM_APP_GOTO_LINE) {
        if (LinePtr found = FindLine(line->m_line))
            SelectLine(found);
    } else if (code == WM_APP_OPEN_LINE) {
        // Posted, not sent, so this notification returns without waiting for the window to handle
        // it. The message carries no line number.
        if (CWnd* window = ViewWindow(); window && window->GetSafeHwnd())
            window->PostMessage(WM_APP_OPEN_LINE, 0, 0);
    }
    return 0;
}
