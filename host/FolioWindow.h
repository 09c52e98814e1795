#pragma once
// The host's window over a PDF result's pages: the Folio pane with the result's hits marked, in a tool window,
// until the preview shows PDFs itself.
#include <afxwin.h>
#include <string>
#include <boost/shared_ptr.hpp>
#include "TextLines.h"

namespace HOST {
class CHostDocument;

// A shown tool window with the PDF's pages and the hits of the lines (hits may be empty); it deletes itself
// when closed. Null when the file is no PDF the engine opens.
CWnd* OpenFolioWindow(CWnd* owner, const std::wstring& path, const boost::shared_ptr<ITextLineList>& hits);
// Zooms the window's pages by factor about the pane's top-left corner; false for a window that is none.
bool ZoomFolioWindow(CWnd* window, double factor);
// Opens the window over the selected result when it is a PDF, else over the first PDF among the results; null
// when there is none.
CWnd* OpenPdfResultWindow(CWnd* owner, CHostDocument* document);
// Pictures the window over a PDF result at the fitted zoom and at twice that, and in the dark theme, with its
// hits marked; the owner's theme commands switch the theme. False when a picture failed or there is no PDF.
bool TakeFolioScreenshots(CWnd* owner, CHostDocument* document, UINT lightCommand, UINT darkCommand,
                          const std::wstring& folder);
} // namespace HOST
