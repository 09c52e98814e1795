#pragma once
// ATL's string header: the same CStringT as MFC's.
#include <afx.h>
