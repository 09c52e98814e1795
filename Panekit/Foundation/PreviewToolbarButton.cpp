#include "PreviewToolbarButton.h"

IMPLEMENT_SERIAL(CPreviewToolbarButton, CBCGPToolbarButton, 1)

CPreviewToolbarButton::CPreviewToolbarButton() {}

CPreviewToolbarButton::~CPreviewToolbarButton() {}
