#pragma once
// A history of texts that fills combo boxes (searched texts, looked-in folders, file lists).
#include <afx.h>
#include <functional>
#include <vector>

class CComboBox;

namespace INTERNAL_IFC {

// Applied to each history text before it is shown.
typedef std::function<CString(const CString&)> ComboTextProvider;

class ILoadComboReg
{
public:
    virtual ~ILoadComboReg() {}
    // (Re)fills the combo's list with the history; each item's data is accepted back by GetItemText.
    virtual HRESULT LoadCombo(CComboBox* combo, bool dropDown, const ComboTextProvider& textProvider) = 0;
    // The same for location histories; the two options choose which stored lists are shown.
    virtual HRESULT LoadLocations(CComboBox* combo, bool dropDown, bool option1, bool option2,
                                  const ComboTextProvider& textProvider) = 0;
    // The full text of the entry whose item data is given.
    virtual CString GetItemText(DWORD_PTR itemData) = 0;
    // Puts the text first in the history.
    virtual void AddToHistory(const CString& text) = 0;
    virtual void GetHistory(std::vector<CString>* texts) = 0;
    virtual void ClearHistory() = 0;
};

} // namespace INTERNAL_IFC
