#pragma once
// MFC's conversion header: ATL's conversion classes and macros.
#include <afx.h>
#include <atlconv.h>
