/*
 * Hands out Paintbox's concrete classes behind interface pointers, so that callers need only the
 * interface headers. Each factory makes its object and passes it to Store, which puts it into the
 * caller's pointer and supplies the return value of 0.
 */
#include "PaintboxFactories.h"
#include "ContentsViewComposer.h"
#include "ContentsViewLayoutMgr.h"
#include "ContentsViewPrintLayoutMgr.h"
#include "ContentsViewRenderer.h"
#include "GlyphComposition.h"
#include "GlyphPositioner.h"
#include "SummaryReportComposer.h"

namespace {
// The new object is fully made before the caller's pointer changes.
template <class Interface, class Made> long Store(boost::shared_ptr<Interface>* out, Made* made)
{
    // The shared_ptr takes ownership at once and remembers to delete the object as a Made, even
    // when only Interface pointers are left. After the swap it holds the caller's former object
    // and lets go of it on return.
    boost::shared_ptr<Interface> object(made);
    out->swap(object);
    return 0;
}
} // namespace

namespace PAINTBOX {

long CreateBlankComposition(boost::shared_ptr<INTERNAL_IFC::IComposition>* out)
{
    return Store(out, new CGlyphComposition);
}

long CreatePositioner(boost::shared_ptr<INTERNAL_IFC::IGlyph>* out, int x, int y, CMeasurement::Relativity rel)
{
    return Store(out, new CGlyphPositioner(CMeasurement(x, rel), CMeasurement(y, rel)));
}

long CreateContentsViewComposer(boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer>* out)
{
    return Store(out, new CContentsViewComposer);
}

long CreateContentsViewRenderer(boost::shared_ptr<INTERNAL_IFC::IRenderer>* out)
{
    return Store(out, new CContentsViewRenderer);
}

long CreateContentsViewLayoutMgr(boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>* out)
{
    return Store(out, new CContentsViewLayoutMgr);
}

long CreateContentsViewPrintLayoutMgr(boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>* out)
{
    return Store(out, new CContentsViewPrintLayoutMgr);
}

long CreateSummaryReportComposer(boost::shared_ptr<INTERNAL_IFC::ISummaryReportComposer>* out)
{
    return Store(out, new CSummaryReportComposer);
}

} // namespace PAINTBOX
