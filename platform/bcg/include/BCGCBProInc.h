#pragma once
// The BCGControlBar subset: include this one header.
#include <afxwin.h>
#include <afxtempl.h>
#include <afxcmn.h>
#include "BCGPGlobals.h"
#include "BCGPVisualManager.h"
#include "BCGPDialog.h"
#include "BCGPToolBarImages.h"
#include "BCGPControls.h"
#include "BCGPToolBar.h"
#include "BCGPGridCtrl.h"
#include "BCGPEditCtrl.h"
#if __has_include("BCGPViews.h")
#include "BCGPViews.h"
#endif
