#pragma once
// Fixtures of the combo tests: a host window that records the notifications its combos send, and a history
// source that refills a combo the way the host's lists do.
#include <afxwin.h>
#include <functional>
#include <vector>
#include "CustomComboBox.h"
#include "LoadComboReg.h"
#include "TestHost.h"

namespace ComboTest {

struct Notification {
    int id;
    int code;
};

class CNotifyHost : public TestSupport::CTestHostWnd {
public:
    CNotifyHost() : TestSupport::CTestHostWnd(L"Combos", (HBRUSH)(COLOR_BTNFACE + 1)) {}
    std::vector<Notification> notifications;
    // What the host answers to CBN_RETURNKEY.
    LRESULT returnKeyResult = 0;
    bool Received(int code) const
    {
        for (const Notification& n : notifications)
            if (n.code == code)
                return true;
        return false;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == 0xF002) {
            notifications.push_back({LOWORD(wParam), HIWORD(wParam)});
            return (BOOL)returnKeyResult;
        }
        return TestSupport::CTestHostWnd::OnCommand(wParam, lParam);
    }
    // Notifications that reach the host's own routing: one that its combo consumed by reflection does not.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (pExtra == NULL && pHandlerInfo == NULL && nCode != (int)CN_UPDATE_COMMAND_UI)
            notifications.push_back({(int)nID, nCode});
        return TestSupport::CTestHostWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A history of fixed texts; every load empties the combo and adds them again, "!" texts as grey items.
class CFixedHistory : public INTERNAL_IFC::ILoadComboReg {
public:
    explicit CFixedHistory(std::vector<CString> texts) : m_texts(std::move(texts)) {}
    int loads = 0;
    std::vector<bool> dropDowns;
    std::vector<CString> added;

    HRESULT LoadCombo(CComboBox* combo, bool dropDown, const INTERNAL_IFC::ComboTextProvider& provider) override
    {
        ++loads;
        dropDowns.push_back(dropDown);
        // Emptying the list empties a drop-down combo's edit text too; the host's lists put it back.
        CString typed;
        combo->GetWindowText(typed);
        combo->ResetContent();
        combo->SetWindowText(typed);
        CCustomComboBox* custom = dynamic_cast<CCustomComboBox*>(combo);
        for (size_t i = 0; i < m_texts.size(); ++i) {
            CString text = provider(m_texts[i]);
            int index =
                custom ? custom->AddEntry(text, new CCustomComboBox::CSelectedDisplay(text)) : combo->AddString(text);
            combo->SetItemData(index, i + 1);
        }
        return S_OK;
    }
    HRESULT LoadLocations(CComboBox* combo, bool dropDown, bool, bool,
                          const INTERNAL_IFC::ComboTextProvider& provider) override
    {
        return LoadCombo(combo, dropDown, provider);
    }
    CString GetItemText(DWORD_PTR itemData) override
    {
        return itemData >= 1 && itemData <= m_texts.size() ? m_texts[itemData - 1] : CString();
    }
    void AddToHistory(const CString& text) override { added.push_back(text); }
    void GetHistory(std::vector<CString>* texts) override { *texts = m_texts; }
    void ClearHistory() override { m_texts.clear(); }

private:
    std::vector<CString> m_texts;
};

// The combo's inner edit window (drop-down combos), or null.
inline HWND ComboEdit(HWND combo)
{
    COMBOBOXINFO info = {sizeof(info)};
    return ::GetComboBoxInfo(combo, &info) ? info.hwndItem : nullptr;
}
inline HWND ComboList(HWND combo)
{
    COMBOBOXINFO info = {sizeof(info)};
    return ::GetComboBoxInfo(combo, &info) ? info.hwndList : nullptr;
}

inline MSG KeyDown(HWND hwnd, WPARAM key)
{
    MSG msg = {};
    msg.hwnd = hwnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return msg;
}

} // namespace ComboTest
