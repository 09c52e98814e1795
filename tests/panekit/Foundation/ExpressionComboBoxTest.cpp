// The expression combo: type texts from the table, selection by type and by exact preset name, and the
// failure when nothing is selected.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <boost/make_shared.hpp>
#include "CCPException.h"
#include "ComboTestUtil.h"
#include "ExpressionComboBox.h"
#include "LibraryGlobals.h"
#include "TestSupport.h"

using namespace ComboTest;

namespace {
// Checks how the expression combo shows types and how it finds them again. The fixture creates the
// combo as a child of a notify host, and the tests add entries by type or as presets, read item
// texts back and drive SelectType. A preset entry has type 8 and carries an interpreter object
// like this fixed one, whose name SelectType compares. The style has no sorting flag, so the tests
// can use the order of adding as the item index.
class CPreset : public INTERNAL_IFC::IConfigInterpreter {
public:
    explicit CPreset(const CString& name) : m_name(name) {}
    CString GetName() override { return m_name; }
    CString GetExpression() override { return L"a|b"; }
    int GetExpressionType() override { return 4; }

private:
    CString m_name;
};

struct ExpressionComboFixture : testing::Test {
    // The host is declared before the combo because members are destroyed in reverse order: the
    // child combo goes first, then its parent.
    CNotifyHost host;
    CExpressionComboBox combo;
    void SetUp() override
    {
        ASSERT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS,
                         CRect(20, 20, 320, 300), &host, 3080));
    }
    int AddPreset(const CString& name)
    {
        return combo.AddEntry(name, new CExpressionComboBox::CExprCustomData(8, boost::make_shared<CPreset>(name)));
    }
    CString ItemText(int i)
    {
        CString text;
        combo.GetLBText(i, text);
        return text;
    }
};
} // namespace

TEST_F(ExpressionComboFixture, TypeTextsComeFromTheTable)
{
    // Types 13 and -1 lie outside the table and give "<invalid>", while 11 is inside it with an
    // empty text. Types 0 and 10 take their text from the language lookup, so the expected value
    // makes the same lookup instead of fixing a wording.
    struct {
        int type;
        CString text;
    } cases[] = {{3, L"_BOOST_"},
                 {8, L"PRESET"},
                 {13, L"<invalid>"},
                 {-1, L"<invalid>"},
                 {11, L""},
                 {0, PANEKIT::GetLanguageText(6, L"<no language>")},
                 {10, PANEKIT::GetLanguageText(780, L"<no language>")}};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        combo.AddType(cases[i].type);
        EXPECT_EQ(cases[i].text, ItemText((int)i)) << cases[i].type;
    }
}

TEST_F(ExpressionComboFixture, SelectTypeFindsTheTypeOrFallsBackToTheFirstItem)
{
    combo.AddType(0);
    combo.AddType(1);
    combo.AddType(2);
    int preset = AddPreset(L"Invoices");
    combo.SelectType(1, L"");
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_EQ(1, combo.GetSelectedType());
    EXPECT_FALSE(combo.GetSelectedPreset());
    // Type 7 was not added, so the selection falls back to index 0 instead of staying on index 1.
    combo.SelectType(7, L"");
    EXPECT_EQ(0, combo.GetCurSel());
    combo.SelectType(8, L"Invoices");
    EXPECT_EQ(preset, combo.GetCurSel());
    EXPECT_EQ(8, combo.GetSelectedType());
    ASSERT_TRUE(combo.GetSelectedPreset());
    EXPECT_EQ(L"Invoices", combo.GetSelectedPreset()->GetName());
    // The preset name must match exactly: a different case, a shortened name and an unknown name
    // all end at index 0.
    for (const wchar_t* other : {L"invoices", L"Invoice", L"Unknown"}) {
        combo.SelectType(8, other);
        EXPECT_EQ(0, combo.GetCurSel()) << other;
    }
}

TEST_F(ExpressionComboFixture, NoSelectionThrowsTheCheckingFailure)
{
    combo.AddType(0);
    // AddString puts in a bare string with no entry behind it, so index 1 is a valid selection
    // that still has no type. It must fail in the same way as -1, which clears the selection.
    combo.AddString(L"without entry");
    for (int selection : {-1, 1}) {
        combo.SetCurSel(selection);
        try {
            combo.GetSelectedType();
            ADD_FAILURE() << "no throw for " << selection;
        } catch (const CCP_Exception& e) {
            EXPECT_EQ(static_cast<HRESULT>(0x80040612), e.m_hr);
            EXPECT_EQ(L"Checking expression type configuration", e.m_context);
        }
        EXPECT_THROW(combo.GetSelectedPreset(), CCP_Exception);
    }
}

TEST_F(ExpressionComboFixture, SelectTypeOnAnEmptyListSelectsNothing)
{
    // With no items there is no first item to fall back to, so the selection stays at -1.
    combo.SelectType(0, L"");
    EXPECT_EQ(-1, combo.GetCurSel());
}
