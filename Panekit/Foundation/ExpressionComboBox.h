#pragma once
// The combo of expression types (how a search text is read) and, for the preset type, the named presets.
#include "CustomComboBox.h"
#include <boost/shared_ptr.hpp>
#include "ConfigInterpreter.h"

class CExpressionComboBox : public CCustomComboBox {
    DECLARE_DYNAMIC(CExpressionComboBox)
public:
    // The preset type: its entries carry a preset.
    static const int kPresetType = 8;

    class CExprCustomData : public CCustomDataEntry {
    public:
        CExprCustomData(int type, const boost::shared_ptr<INTERNAL_IFC::IConfigInterpreter>& preset)
            : m_type(type),
              m_preset(preset)
        {
        }
        CString GetText() override { return CString(); }

        int m_type;
        boost::shared_ptr<INTERNAL_IFC::IConfigInterpreter> m_preset;
    };

    CExpressionComboBox();
    ~CExpressionComboBox() override;

    // Appends the type's item (its text from the type table, "<invalid>" for an unknown id).
    void AddType(int type);
    // The selected entry's type; throws CCP_Exception when nothing (or an item without entry) is selected.
    int GetSelectedType();
    // The selected preset, empty unless the selected entry is a preset; throws as GetSelectedType does.
    boost::shared_ptr<INTERNAL_IFC::IConfigInterpreter> GetSelectedPreset();
    // Index of the first preset named exactly name; 0 when there is none.
    int FindPreset(const CString& name);
    // Selects the type's first item (a preset by name), else the first item; sends no notification.
    void SelectType(int type, const CString& presetName);

    // The text of a type's item.
    static CString GetTypeText(int type);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CExprCustomData* GetSelectedData();
    CExprCustomData* DataAt(int index);
};
