#pragma once
// The standard controls and menus are declared in afxwin.h (the common controls in afxcmn.h); code that
// includes this header still finds them.
#include <afxwin.h>
