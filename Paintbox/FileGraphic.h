#pragma once
// The contents view's object for one result item: its header tree and one line graphic per hit line
// (built in parallel the first time the item's lines are ready), composed into one tree for the view, and
// the line selection moved from line to line.
#include <vector>
#include "LineGraphic.h"

namespace INTERNAL_IFC {
class IContainerItemAttributesModifiable;
class IContainerItemCache;
class IContainerFile;
} // namespace INTERNAL_IFC

class CFileGraphic {
public:
    typedef boost::shared_ptr<CLineGraphic> LineGraphicPtr;

    // What the parts of an item's tree are high while no line wraps: the header, and each text line (a hit
    // line, a surrounding line or the note).
    struct HeightUnits {
        int header = 0;
        int line = 0;
    };
    static HeightUnits GetHeightUnits(INTERNAL_IFC::ILayoutMgr& layout);
    // The height the item's tree takes while no line wraps, found without composing it (lines that have no
    // expansion state of their own take expandedDefault).
    static int EstimateHeight(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const HeightUnits& units,
                              bool withLines, bool expandedDefault);

    explicit CFileGraphic(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);

    // The header (recomposed when the item's attributes changed) and, withLines, the lines and the note.
    void Compose(boost::shared_ptr<INTERNAL_IFC::IComposition>& tree, IContentsViewSite* view,
                 const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                 const boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer>& composer, bool withLines);
    void ComposeLines(boost::shared_ptr<INTERNAL_IFC::IComposition>& tree, IContentsViewSite* view,
                      const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                      const boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer>& composer);
    void InvalidateAll();
    // Every group of the item, and the default of groups built later.
    void SetExpanded(bool expanded);
    LineGraphicPtr SelectNextLine();
    LineGraphicPtr SelectPreviousLine();
    LineGraphicPtr GetSelectedLineGraphic();
    LineGraphicPtr GetLineGraphic(int index);
    int GetLineGraphicCount() const { return static_cast<int>(m_lines.size()); }
    CLineGraphic::LinePtr LineFromPoint(const POINT& point);
    const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& GetItem() const { return m_item; }
    bool HasHeader() const { return static_cast<bool>(m_header); }
    // The tree Compose answered last while it still stands (nothing of it dropped, no new lines); null otherwise.
    boost::shared_ptr<INTERNAL_IFC::IComposition> GetStandingTree(bool withLines);

private:
    int FindSelected();
    // Every group still holds its tree.
    bool GroupsComposed() const;
    // The state of the hit lines a tree is made from: their count, completeness and whether the file was searched.
    int SourceState(const boost::shared_ptr<ITextLineList>& source) const;

    std::vector<LineGraphicPtr> m_lines;
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> m_item;
    INTERNAL_IFC::IContainerItemAttributesModifiable* m_attributes;
    INTERNAL_IFC::IContainerItemCache* m_cache;
    INTERNAL_IFC::IContainerFile* m_file;
    boost::shared_ptr<INTERNAL_IFC::IComposition> m_header;
    uint64_t m_headerChangeCount = 0;
    // The tree answered last, kept while neither the header nor any group was dropped.
    boost::shared_ptr<INTERNAL_IFC::IComposition> m_composed;
    bool m_composedWithLines = false;
    // The hit lines it was made from (their list, count and completeness, and whether the file was searched):
    // lines that arrive later, or a search that completes, make a new tree.
    boost::shared_ptr<ITextLineList> m_composedSource;
    int m_composedSourceState = -1;
};
