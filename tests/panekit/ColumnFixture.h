/*
 * CSettableColumn answers the column interface from public fields, so a test can set a column's
 * state, pass it through the code under test and read the result back. Setters for position,
 * visibility, activity and automatic width store their value, while those for width, sorting and
 * filter do nothing. MakeColumn creates the shared columns, and ProviderOver hands a list of them
 * to a column manager on each call.
 */
#pragma once
// A column whose settings are plain fields, and a provider over a list of them: what a column manager and
// the column options dialog need around them in the tests.
#include <vector>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include "CustomListColumnMgr.h"

namespace ColumnTest {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

class CSettableColumn : public INTERNAL_IFC::ICustomListColumn, public boost::enable_shared_from_this<CSettableColumn> {
public:
    CSettableColumn(COLUMN::ColumnType type, const wchar_t* name, int position, bool active, bool visible)
        : type(type),
          name(name),
          position(position),
          active(active),
          visible(visible)
    {
    }
    // shared_from_this needs the object to be owned by a shared_ptr already, which MakeColumn sees
    // to; a column on the stack would not do.
    void GetSharedPtr(boost::shared_ptr<ICustomListColumn>* self) override { *self = shared_from_this(); }
    void LoadSettings(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>&) override {}
    void SaveSettings(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) override
    {
        // Keeps just the address, to show which configuration was saved to and how often; it does
        // not keep the configuration alive.
        savedTo.push_back(config.get());
    }
    bool GetSortAscendingDefault() override { return true; }
    int GetPosition() override { return position; }
    int GetWidth() override { return 100; }
    CString GetName() override { return name; }
    int GetAlignment() override { return 0; }
    bool IsVisible() override { return visible; }
    void SetActive(bool on) override { active = on; }
    bool IsActive() override { return active; }
    COLUMN::ColumnType GetType() override { return type; }
    CString GetFilterText() override { return CString(); }
    bool GetSortAscending() override { return true; }
    void SetAutoWidth(int width) override { autoWidth = width; }
    int GetAutoWidth() override { return autoWidth; }
    void SetSortAscending(bool) override {}
    void SetPosition(int value) override { position = value; }
    void SetWidth(int) override {}
    void SetVisible(bool value) override { visible = value; }
    int GetDefaultWidth() override { return 100; }
    void SetFilterText(const CString&) override {}
    HRESULT GetCellText(const ItemPtr&, CString*) override { return E_NOTIMPL; }
    int CompareItems(const ItemPtr&, const ItemPtr&) override { return 0; }
    bool MatchesFilter(const ItemPtr&) override { return true; }

    COLUMN::ColumnType type;
    CString name;
    int position;
    bool active;
    bool visible;
    // Differs from the fixed width of 100, so a test can tell the two apart.
    int autoWidth = 40;
    std::vector<INTERNAL_IFC::IConfigDataMgr*> savedTo;
};

using ColumnPtr = boost::shared_ptr<CSettableColumn>;

inline ColumnPtr MakeColumn(COLUMN::ColumnType type, const wchar_t* name, int position, bool active = true,
                            bool visible = true)
{
    return boost::make_shared<CSettableColumn>(type, name, position, active, visible);
}

// A provider that hands out the current contents of columns (which a test may change between calls).
inline CCustomListColumnMgr::Provider ProviderOver(const std::vector<ColumnPtr>& columns)
{
    // The list is captured by reference, so it has to outlive the provider.
    return [&columns](INTERNAL_IFC::ICustomListColumnMgr::ColumnVector* out) {
        // Replaces whatever out held, and the copied pointers share ownership of the columns with
        // the list.
        out->assign(columns.begin(), columns.end());
    };
}

} // namespace ColumnTest
