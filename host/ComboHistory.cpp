/*
 * Keeps a list of texts newest first, fills combos from it and writes it to the configuration
 * after a change. The constructor reads the stored string through Decode; AddToHistory and
 * ClearHistory alter m_texts and then call Save, which stores the whole list as Encode builds it.
 * LoadCombo copies m_texts to m_listed when it fills a combo, so GetItemText can still resolve
 * that combo's item data after m_texts has moved on. With no configuration object the list works,
 * but nothing is stored.
 */
#include "ComboHistory.h"
#include <cwchar>

namespace HOST {

namespace {
const wchar_t kHistorySection[] = L"Search History";
} // namespace

CComboHistory::CComboHistory(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config, const std::wstring& key,
                             bool ignoreCase)
    : m_config(config),
      m_key(key),
      m_ignoreCase(ignoreCase)
{
    if (m_config)
        m_texts = Decode(m_config->GetString(kHistorySection, m_key, L""));
    // A stored list over the limit loses its tail, where the oldest texts are.
    if (m_texts.size() > kMaxEntries)
        m_texts.resize(kMaxEntries);
}

// "ab" and "c:d" become "2:ab3:c:d"; the second colon of the last entry is covered by its length
// and so is not taken for a separator.
std::wstring CComboHistory::Encode(const std::vector<CString>& texts)
{
    std::wstring out;
    for (const CString& text : texts) {
        out += std::to_wstring(text.GetLength());
        out += L':';
        out.append(text.GetString(), size_t(text.GetLength()));
    }
    return out;
}

std::vector<CString> CComboHistory::Decode(const std::wstring& stored)
{
    std::vector<CString> texts;
    size_t at = 0;
    while (at < stored.size()) {
        const size_t colon = stored.find(L':', at);
        // An entry needs one to nine digits before its colon; nine keep the length at 999999999 or
        // less, which fits an int.
        if (colon == std::wstring::npos || colon == at || colon - at > 9)
            break;
        size_t length = 0;
        bool digits = true;
        for (size_t i = at; i < colon; ++i) {
            if (stored[i] < L'0' || stored[i] > L'9') {
                digits = false;
                break;
            }
            length = length * 10 + size_t(stored[i] - L'0');
        }
        // "5:ab" claims more than the two characters left, so reading stops there and the entries
        // before it are kept.
        if (!digits || length > stored.size() - colon - 1)
            break;
        texts.emplace_back(stored.c_str() + colon + 1, int(length));
        at = colon + 1 + length;
    }
    return texts;
}

HRESULT CComboHistory::LoadCombo(CComboBox* combo, bool, const INTERNAL_IFC::ComboTextProvider& textProvider)
{
    if (!combo || !combo->GetSafeHwnd())
        return E_POINTER;
    std::vector<CString> shown;
    // The provider alters only what is displayed; GetItemText hands back the text as the history
    // holds it.
    for (const CString& text : m_texts)
        shown.push_back(textProvider ? textProvider(text) : text);
    // A list that holds the history already is left alone: refilling it under an open list would lose the
    // user's place in it.
    bool same = combo->GetCount() == int(shown.size()) && m_listed == m_texts;
    for (int i = 0; same && i < int(shown.size()); ++i) {
        CString item;
        combo->GetLBText(i, item);
        same = item == shown[size_t(i)] && combo->GetItemData(i) == DWORD_PTR(i + 1);
    }
    if (same)
        return S_OK;
    // Emptying the list empties a drop-down combo's edit text too: what the user typed is put back.
    CString typed;
    combo->GetWindowText(typed);
    const DWORD selection = combo->GetEditSel();
    combo->ResetContent();
    for (size_t i = 0; i < shown.size(); ++i) {
        const int index = combo->AddString(shown[i]);
        if (index >= 0)
            combo->SetItemData(index, DWORD_PTR(i + 1));
    }
    m_listed = m_texts;
    CString now;
    combo->GetWindowText(now);
    if (now != typed) {
        combo->SetWindowText(typed);
        combo->SetEditSel(LOWORD(selection), HIWORD(selection));
    }
    return S_OK;
}

HRESULT CComboHistory::LoadLocations(CComboBox* combo, bool dropDown, bool, bool,
                                     const INTERNAL_IFC::ComboTextProvider& textProvider)
{
    // The host keeps one list of locations: both options show it.
    return LoadCombo(combo, dropDown, textProvider);
}

// Item data counts from 1, so 1 gives m_listed[0], while 0 and values past the end give an empty
// string.
CString CComboHistory::GetItemText(DWORD_PTR itemData)
{
    return itemData >= 1 && itemData <= m_listed.size() ? m_listed[itemData - 1] : CString();
}

void CComboHistory::AddToHistory(const CString& text)
{
    if (text.IsEmpty())
        return;
    // Equal texts go before the insert, so a repeated one moves to the front in its new spelling:
    // with m_ignoreCase, adding "SRC" to "lib", "src" leaves "SRC", "lib".
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        const bool same = m_ignoreCase ? it->CompareNoCase(text) == 0 : *it == text;
        it = same ? m_texts.erase(it) : it + 1;
    }
    m_texts.insert(m_texts.begin(), text);
    if (m_texts.size() > kMaxEntries)
        m_texts.resize(kMaxEntries);
    Save();
}

void CComboHistory::GetHistory(std::vector<CString>* texts)
{
    if (texts)
        *texts = m_texts;
}

void CComboHistory::ClearHistory()
{
    m_texts.clear();
    Save();
}

void CComboHistory::Save()
{
    if (m_config)
        m_config->SetString(kHistorySection, m_key, Encode(m_texts));
}

} // namespace HOST
