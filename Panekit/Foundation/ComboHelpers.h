#pragma once
// Helpers of the library's combos and of the dialogs that hold them.
#include <afxwin.h>
#include <vector>

// Sets the drop-down width to the widest item text (plus a scroll bar) plus the width of "WWW", at most the
// width of the monitor's work area.
void AdjustComboDroppedWidth(CComboBox* combo);
// The items joined with separator; with quote, an item that holds the separator stands in double quotes.
CString JoinStrings(const std::vector<CString>& items, const CString& separator, bool quote);
