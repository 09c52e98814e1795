// The form views' word deletion: what "delete word before/after the caret" removes, on real edit fields only.
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "BaseFormView.h"

namespace {
// Both expected texts start from the same text and caret, so they are two independent results and
// not one deletion after the other.
struct WordCase
{
    const wchar_t* text;
    // A zero-based position between characters: 0 stands before the first one and the text's
    // length behind the last, as 11 does in "alpha beta ".
    int caret;
    const wchar_t* before;  // the text after "delete word before the caret"
    const wchar_t* after;   // the text after "delete word after the caret"
};

// Blanks go together with the word they follow. In "alpha   beta" with the caret at 6, deleting
// backwards removes positions 0 to 5, the word and its first blank; deleting forwards removes the
// two blanks at 6 and 7 and stops before "beta". A tab counts as a blank, and a caret at the
// matching end, or an empty text, leaves nothing to remove.
const WordCase kCases[] = {
    {L"alpha beta ", 11, L"alpha ", L"alpha beta "},
    {L"   ", 3, L"", L"   "},
    {L"alpha beta", 1, L"lpha beta", L"abeta"},
    {L"alpha beta", 10, L"alpha ", L"alpha beta"},
    {L"alpha beta", 0, L"alpha beta", L"beta"},
    {L"alpha   beta", 6, L"  beta", L"alpha beta"},
    {L"one\ttwo", 4, L"two", L"one\t"},
    {L"", 0, L"", L""},
};

// A shown popup with one edit field (and a static), so that the field is enabled and visible.
class CEditHost
{
public:
    CEditHost()
    {
        m_popup = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 300, 60, nullptr, nullptr, nullptr,
                                  nullptr);
        m_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 280, 20, m_popup,
                                 nullptr, nullptr, nullptr);
        m_label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 30, 280, 20, m_popup, nullptr, nullptr,
                                  nullptr);
        // A child counts as visible only while its parent is shown too, so WS_VISIBLE on the field
        // is not enough. This way of showing the popup does not activate it.
        ShowWindow(m_popup, SW_SHOWNOACTIVATE);
    }
    // Destroying the popup destroys the field and the label with it.
    ~CEditHost() { DestroyWindow(m_popup); }
    void Set(HWND window, const wchar_t* text, int caret)
    {
        SetWindowTextW(window, text);
        // Must follow the new text, because setting a text resets the selection. Equal start and
        // end give a bare caret with nothing selected.
        SendMessageW(window, EM_SETSEL, caret, caret);
    }
    HWND m_popup, m_edit, m_label;
};
} // namespace

TEST(FormViewWords, DeleteWordBeforeAndAfterTheCaret)
{
    CEditHost host;
    for (const WordCase& c : kCases) {
        host.Set(host.m_edit, c.text, c.caret);
        PANEKIT::DeleteWordBeforeCaret(host.m_edit);
        EXPECT_EQ(c.before, TestSupport::WindowText(host.m_edit)) << c.text << " at " << c.caret;
        // The first deletion has changed the field, so text and caret are set again.
        host.Set(host.m_edit, c.text, c.caret);
        PANEKIT::DeleteWordAfterCaret(host.m_edit);
        EXPECT_EQ(c.after, TestSupport::WindowText(host.m_edit)) << c.text << " at " << c.caret;
    }
}

TEST(FormViewWords, RemovalCanBeUndone)
{
    CEditHost host;
    // Setting the text clears the field's undo state, so what can be undone below is the deletion
    // alone.
    host.Set(host.m_edit, L"alpha beta", 10);
    PANEKIT::DeleteWordBeforeCaret(host.m_edit);
    EXPECT_TRUE(SendMessageW(host.m_edit, EM_CANUNDO, 0, 0));
    SendMessageW(host.m_edit, EM_UNDO, 0, 0);
    EXPECT_EQ(L"alpha beta", TestSupport::WindowText(host.m_edit));
}

TEST(FormViewWords, OnlyEnabledVisibleEditFieldsChange)
{
    CEditHost host;
    host.Set(host.m_edit, L"alpha beta", 10);
    EnableWindow(host.m_edit, FALSE);
    PANEKIT::DeleteWordBeforeCaret(host.m_edit);
    EXPECT_EQ(L"alpha beta", TestSupport::WindowText(host.m_edit));
    EnableWindow(host.m_edit, TRUE);
    ShowWindow(host.m_edit, SW_HIDE);
    PANEKIT::DeleteWordAfterCaret(host.m_edit);
    EXPECT_EQ(L"alpha beta", TestSupport::WindowText(host.m_edit));

    SetWindowTextW(host.m_label, L"alpha beta");
    PANEKIT::DeleteWordBeforeCaret(host.m_label);
    EXPECT_EQ(L"alpha beta", TestSupport::WindowText(host.m_label));
}

TEST(FormViewWords, PositionsOfTheRemovedRange)
{
    // The result is the index where the removed range begins: 6 up to the caret at 11 is "beta "
    // with its blank.
    EXPECT_EQ(6, PANEKIT::WordBeforeStart(L"alpha beta ", 11));
    EXPECT_EQ(0, PANEKIT::WordBeforeStart(L"   ", 3));
    EXPECT_EQ(2, PANEKIT::WordAfterEnd(L"a b", 0));
    EXPECT_EQ(5, PANEKIT::WordAfterEnd(L"alpha", 3));
    // A caret beyond the text works like one at its end: for length 3, position 99 gives the start
    // of "b".
    EXPECT_EQ(2, PANEKIT::WordBeforeStart(L"a b", 99));
}

TEST(BaseFormView, DynamicCreationHasNoTranslationId)
{
    CObject* object = RUNTIME_CLASS(CBaseFormView)->CreateObject();
    ASSERT_NE(nullptr, object);
    EXPECT_STREQ("CBaseFormView", object->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(-1, static_cast<CBaseFormView*>(object)->GetTranslationId());
    delete object;
}

TEST(BaseFormView, TranslationIdFallsBackToTheTemplate)
{
    struct CForm : CBaseFormView
    {
        CForm(UINT templateId, UINT translationId) : CBaseFormView(templateId, translationId) {}
    };
    EXPECT_EQ(3514, CForm(3514, 0).GetTranslationId());
    EXPECT_EQ(3600, CForm(3514, 3600).GetTranslationId());
    // Cast to UINT, -5 is a huge positive number, yet it gives the template's id just as 0 does.
    EXPECT_EQ(3514, CForm(3514, static_cast<UINT>(-5)).GetTranslationId());
}
