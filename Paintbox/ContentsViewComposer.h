#pragma once
// Turns the contents view's data into glyph trees, entirely through a layout manager: its glyph table,
// its measurements and its options. Stateless apart from the number format of item headers.
#include "PaintboxComposer.h"
#include "TextLines.h"
#include "NumberFormatStruct.h"

class CContentsViewComposer : public INTERNAL_IFC::IContentsViewComposer {
public:
    // Adds through to a composition and lets the layout manager measure in each font it adds.
    class CAddToComposition : public INTERNAL_IFC::IAddToComposition {
    public:
        CAddToComposition(const boost::shared_ptr<INTERNAL_IFC::IComposition>& target,
                          const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout)
            : m_target(target),
              m_layout(layout)
        {
        }
        void Add(const boost::shared_ptr<INTERNAL_IFC::IGlyph>& glyph) override;
        void GetComposition(boost::shared_ptr<INTERNAL_IFC::IComposition>& composition) override
        {
            composition = m_target;
        }

    private:
        boost::shared_ptr<INTERNAL_IFC::IComposition> m_target;
        boost::shared_ptr<INTERNAL_IFC::ILayoutMgr> m_layout;
    };

    CContentsViewComposer() = default;

    void ComposeTextLines(boost::shared_ptr<INTERNAL_IFC::IComposition>& composition,
                          const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                          INTERNAL_IFC::ITextLine* line) override;
    void ComposeItem(boost::shared_ptr<INTERNAL_IFC::IComposition>& composition,
                     const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout,
                     const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, bool withLines) override;
    void ComposeMessage(boost::shared_ptr<INTERNAL_IFC::IComposition>& composition,
                        const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout, CString title,
                        CString details) override;
    void ComposeWrappedText(boost::shared_ptr<INTERNAL_IFC::IComposition>& composition,
                            const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout, CString text) override;

    // The hits of the name line moved onto folder + name of a header (hits not found there are dropped).
    static void MoveNameHits(const CString& nameText, const CTextLineHitList<CTextLineHitPtr>& nameHits,
                             const CString& searched, int from, CTextLineHitList<CTextLineHitPtr>* moved);

private:
    void AddLineComposition(INTERNAL_IFC::IAddToComposition& group,
                            const boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>& layout, INTERNAL_IFC::ITextLine* line,
                            int style, INTERNAL_IFC::IObserver* observer, bool selected);

    CNumberFormatStruct m_numberFormat;
};
