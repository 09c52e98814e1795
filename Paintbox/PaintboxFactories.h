#pragma once
// The exported factories of Paintbox. Each makes a new object, stores it in *out (releasing what *out
// held) and returns 0 (S_OK); a failed allocation throws and leaves *out as it was.
#include <boost/shared_ptr.hpp>
#include "PaintboxComposer.h"
#include "PaintboxRenderer.h"
#include "PaintboxSummary.h"

namespace PAINTBOX {
// An empty composition.
long CreateBlankComposition(boost::shared_ptr<INTERNAL_IFC::IComposition>* out);
// A positioner to (x, y), both relative to rel.
long CreatePositioner(boost::shared_ptr<INTERNAL_IFC::IGlyph>* out, int x, int y, CMeasurement::Relativity rel);
long CreateContentsViewComposer(boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer>* out);
long CreateContentsViewRenderer(boost::shared_ptr<INTERNAL_IFC::IRenderer>* out);
// The screen layout manager.
long CreateContentsViewLayoutMgr(boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>* out);
long CreateContentsViewPrintLayoutMgr(boost::shared_ptr<INTERNAL_IFC::ILayoutMgr>* out);
long CreateSummaryReportComposer(boost::shared_ptr<INTERNAL_IFC::ISummaryReportComposer>* out);
} // namespace PAINTBOX
