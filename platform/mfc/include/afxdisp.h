#pragma once
// Automation support: the OLE data transfer classes and ATL's smart types.
#include <afxwin.h>
#include <afxole.h>
#include <atlbase.h>
