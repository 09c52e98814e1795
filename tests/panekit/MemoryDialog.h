#pragma once
// A library dialog on a template built in memory, with a translation id of the language file and anchors
// given by the test; usable bare or inside Geometry::CGeometryWnd.
#include <map>
#include <string>
#include "BaseTranslateDialog.h"
#include "DialogTestUtil.h"
#include "GeometryWnd.h"

class CMemoryDialog : public CBaseTranslateDialog
{
public:
    CMemoryDialog(UINT translationId, const DialogTest::CDialogTemplate& dialogTemplate,
                  std::map<UINT, std::wstring> anchors = {})
        : CBaseTranslateDialog(translationId, nullptr), m_template(dialogTemplate), m_anchors(std::move(anchors))
    {
        // The template comes from memory; the id stays the dialog's number in the language file.
        m_lpszTemplateName = nullptr;
        m_nIDHelp = translationId;
    }

    BOOL Open() { return CreateIndirect(m_template.Get(), nullptr); }

    BOOL OnInitDialog() override
    {
        CBaseTranslateDialog::OnInitDialog();
        for (const auto& anchor : m_anchors)
            m_addResults.push_back(AddControl(anchor.first, Geometry::MakeConstraint(anchor.second.c_str()), this));
        return TRUE;
    }

    GEOMETRY_LAYOUT_HOOKS()

    std::vector<BOOL> m_addResults;

private:
    DialogTest::CDialogTemplate m_template;
    std::map<UINT, std::wstring> m_anchors;
};

// A control's rectangle in its dialog's client coordinates.
inline CRect ControlRect(CWnd& dialog, UINT id)
{
    CRect rect;
    ::GetWindowRect(::GetDlgItem(dialog.GetSafeHwnd(), id), &rect);
    ::MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Sizes the dialog so that its client area is width x height.
inline void SetClientSize(CWnd& dialog, int width, int height)
{
    CRect window, client;
    dialog.GetWindowRect(&window);
    dialog.GetClientRect(&client);
    dialog.SetWindowPos(nullptr, 0, 0, width + window.Width() - client.Width(),
                        height + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
