#pragma once
// The stored history behind one of the search bar's combos (looked-in folders, file names, searched texts):
// newest first, each text once, kept in the host's configuration so that it is there after a restart.
#include <afxwin.h>
#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"
#include "LoadComboReg.h"

namespace HOST {

class CComboHistory : public INTERNAL_IFC::ILoadComboReg {
public:
    // The longest a history grows; the oldest text goes first.
    static constexpr size_t kMaxEntries = 25;
    // ignoreCase: texts that differ only in letter case are one entry (folders and file names).
    CComboHistory(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, const std::wstring& key,
                  bool ignoreCase);

    HRESULT LoadCombo(CComboBox* combo, bool dropDown, const INTERNAL_IFC::ComboTextProvider& textProvider) override;
    HRESULT LoadLocations(CComboBox* combo, bool dropDown, bool option1, bool option2,
                          const INTERNAL_IFC::ComboTextProvider& textProvider) override;
    CString GetItemText(DWORD_PTR itemData) override;
    void AddToHistory(const CString& text) override;
    void GetHistory(std::vector<CString>* texts) override;
    void ClearHistory() override;

    // The stored form: each text as its length, ":" and the text, so that any character may stand in one.
    static std::wstring Encode(const std::vector<CString>& texts);
    // The texts of a stored form; a damaged tail is dropped.
    static std::vector<CString> Decode(const std::wstring& stored);

private:
    void Save();

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    std::wstring m_key;
    bool m_ignoreCase;
    std::vector<CString> m_texts;
    // The texts as the combos were last filled with: item data n is the n-th of them.
    std::vector<CString> m_listed;
};

} // namespace HOST
