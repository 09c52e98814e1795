/*
 * Fills a combo box with expression types and reads the choice back. Each item added by AddType
 * carries a CExprCustomData with its type id and possibly a preset, and selection and search go by
 * that data, not by the visible text. Reading a selection without such data throws, while
 * selecting an unknown type or preset falls back to the first item.
 */
#include "ExpressionComboBox.h"
#include "CCPException.h"
#include "LibraryGlobals.h"

IMPLEMENT_DYNAMIC(CExpressionComboBox, CCustomComboBox)

BEGIN_MESSAGE_MAP(CExpressionComboBox, CCustomComboBox)
END_MESSAGE_MAP()

namespace {
// A text number other than 0 is looked up as a language text; with 0 the name is shown literally,
// which for types 11 and 12 is empty.
struct ExpressionTypeRow {
    int type;
    int textNumber;
    const wchar_t* name;
};

const ExpressionTypeRow kTypes[] = {
    {0, 6, L""},  {1, 7, L""},       {2, 8, L""},   {3, 0, L"_BOOST_"}, {4, 9, L""},  {5, 10, L""}, {6, 11, L""},
    {7, 12, L""}, {8, 0, L"PRESET"}, {9, 700, L""}, {10, 780, L""},     {11, 0, L""}, {12, 0, L""},
};

const HRESULT E_NO_EXPRESSION_TYPE = static_cast<HRESULT>(0x80040612);
} // namespace

CExpressionComboBox::CExpressionComboBox()
{
}

CExpressionComboBox::~CExpressionComboBox()
{
}

CString CExpressionComboBox::GetTypeText(int type)
{
    for (const ExpressionTypeRow& row : kTypes) {
        if (row.type != type)
            continue;
        if (row.textNumber == 0)
            return row.name;
        return PANEKIT::GetLanguageText(row.textNumber, L"<no language>");
    }
    return L"<invalid>";
}

void CExpressionComboBox::AddType(int type)
{
    // The entry gets no preset even for the preset type, so FindPreset passes over items added
    // here.
    AddEntry(GetTypeText(type), new CExprCustomData(type, boost::shared_ptr<INTERNAL_IFC::IConfigInterpreter>()));
}

CExpressionComboBox::CExprCustomData* CExpressionComboBox::DataAt(int index)
{
    // The cast gives null for a missing entry and for an entry of another class, so callers test
    // for null.
    return dynamic_cast<CExprCustomData*>(GetEntryAt(index));
}

CExpressionComboBox::CExprCustomData* CExpressionComboBox::GetSelectedData()
{
    CExprCustomData* data = DataAt((int)SendMessage(CB_GETCURSEL));
    if (!data)
        throw CCP_Exception(E_NO_EXPRESSION_TYPE, L"Checking expression type configuration", GetLastError(), false,
                            __LINE__);
    return data;
}

int CExpressionComboBox::GetSelectedType()
{
    return GetSelectedData()->m_type;
}

boost::shared_ptr<INTERNAL_IFC::IConfigInterpreter> CExpressionComboBox::GetSelectedPreset()
{
    CExprCustomData* data = GetSelectedData();
    if (data->m_type == kPresetType)
        return data->m_preset;
    return boost::shared_ptr<INTERNAL_IFC::IConfigInterpreter>();
}

int CExpressionComboBox::FindPreset(const CString& name)
{
    int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CExprCustomData* data = DataAt(i);
        if (data && data->m_type == kPresetType && data->m_preset && data->m_preset->GetName() == name)
            return i;
    }
    // Index 0 and "not found" look the same to the caller; SelectType relies on this to fall back
    // to the first item.
    return 0;
}

void CExpressionComboBox::SelectType(int type, const CString& presetName)
{
    int count = GetCount();
    if (count <= 0)
        return;
    int index = -1;
    if (type == kPresetType) {
        index = FindPreset(presetName);
    } else {
        for (int i = 0; i < count && index < 0; ++i) {
            CExprCustomData* data = DataAt(i);
            if (data && data->m_type == type)
                index = i;
        }
    }
    // Sending -1 would clear the selection, so a type that was not found becomes index 0.
    SendMessage(CB_SETCURSEL, index < 0 ? 0 : index);
}
