// The editor control over the real Scintilla control: text through the window-text messages, selection in
// UTF-16 characters across non-ASCII text, undo and redo, the clipboard, select-all and the margins.
#include <gtest/gtest.h>
#include <BCGCBProInc.h>
#include <Scintilla.h>
#include "BcgTestHost.h"

namespace {
// Each test gets a fresh control inside its own host window, both real. The host is declared first
// because members die in reverse order, so the control goes while its parent still exists. A
// failed Create in SetUp is fatal, and the test body is then not run.
struct EditCtrlFixture : testing::Test {
    CBcgTestHost host;
    CBCGPEditCtrl edit;
    void SetUp() override {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 400, 300), &host, 3058));
    }
    CString Text() {
        CString text;
        edit.GetWindowText(text);
        return text;
    }
    // The positions from GetSel index the CString directly, so this works only while the control
    // counts UTF-16 units and not the UTF-8 bytes Scintilla uses inside.
    CString Selected() {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return Text().Mid(start, end - start);
    }
};
}  // namespace

TEST_F(EditCtrlFixture, TakesAndGivesUnicodeTextWithLineFeeds) {
    edit.SetWindowText(L"C:\\Daten\\Gr\u00fc\u00dfe\nD:\\\u65e5\u672c\n");
    EXPECT_EQ(L"C:\\Daten\\Gr\u00fc\u00dfe\nD:\\\u65e5\u672c\n", Text());
    EXPECT_EQ(Text().GetLength(), edit.GetWindowTextLength());
    // The text ends in a line feed, so the empty line after it counts as the third.
    EXPECT_EQ(3, edit.GetLineCount());
}

TEST_F(EditCtrlFixture, SelectsByCharacterPositionsAndToTheEnd) {
    edit.SetWindowText(L"\u00fc\u00fcab\ncd");
    struct {
        int start, end;
        const wchar_t* selected;
    } cases[] = {{1, 3, L"\u00fca"}, {2, -1, L"ab\ncd"}, {0, -1, L"\u00fc\u00fcab\ncd"}, {5, 7, L"cd"}};
    for (auto c : cases) {
        edit.SetSel(c.start, c.end, FALSE);
        EXPECT_EQ(CString(c.selected), Selected()) << c.start << "," << c.end;
    }
    // The plain edit message has to take the same character positions as SetSel: 3 is the b.
    edit.SendMessage(EM_SETSEL, 3, -1);
    EXPECT_EQ(L"b\ncd", Selected());
    EXPECT_TRUE(edit.MakeSelection(CBCGPEditCtrl::ECTRL_SEL_ALL));
    EXPECT_EQ(Text(), Selected());
}

TEST_F(EditCtrlFixture, UndoesAndRedoesTyping) {
    edit.SetWindowText(L"one");
    // Drops any undo step left by setting the text, so that the first undo has nothing to do and
    // must return FALSE.
    edit.SendEditor(SCI_EMPTYUNDOBUFFER);
    EXPECT_FALSE(edit.OnUndo(TRUE, TRUE));
    edit.SetSel(3, 3);
    // The selection is empty at 3, so the replacement is a plain insertion. Scintilla takes a
    // narrow string here.
    edit.SendEditor(SCI_REPLACESEL, 0, (LPARAM) " two");
    EXPECT_EQ(L"one two", Text());
    EXPECT_TRUE(edit.OnUndo(TRUE, TRUE));
    EXPECT_EQ(L"one", Text());
    EXPECT_TRUE(edit.OnRedo(TRUE, TRUE));
    EXPECT_EQ(L"one two", Text());
}

TEST_F(EditCtrlFixture, CutAndPasteGoThroughTheClipboard) {
    edit.SetWindowText(L"alpha\nbeta");
    // Six characters take the line feed along with "alpha", which leaves "beta" alone on the first
    // line.
    edit.SetSel(0, 6);
    edit.Cut();
    EXPECT_EQ(L"beta", Text());
    edit.SetSel(4, 4);
    edit.SendEditor(SCI_NEWLINE);
    edit.Paste(-1);
    EXPECT_EQ(L"beta\nalpha\n", Text());
    edit.SetSel(0, 4);
    edit.Copy();
    // The copied word is still selected, yet the paste must not replace it: "beta" becomes
    // "betabeta". The 15 characters compared are the whole expected text.
    edit.Paste(0);
    EXPECT_EQ(L"betabeta\nalpha\n", Text().Left(15));
}

TEST_F(EditCtrlFixture, LineNumbersTakeTheLeftMarginsPlace) {
    int width = edit.GetLeftMarginWidth();
    EXPECT_GT(width, 0);
    EXPECT_EQ(width, edit.SendEditor(SCI_GETMARGINWIDTHN, 1));
    // Margin 0 holds the line numbers and margin 1 the blank left margin. The first takes over the
    // width the second had, and the last argument comes back as Scintilla's gap before the text.
    edit.SetLineNumbersMargin(TRUE, width, width / 5);
    edit.SetLeftMarginWidth(0);
    EXPECT_EQ(SC_MARGIN_NUMBER, edit.SendEditor(SCI_GETMARGINTYPEN, 0));
    EXPECT_EQ(width, edit.SendEditor(SCI_GETMARGINWIDTHN, 0));
    EXPECT_EQ(0, edit.SendEditor(SCI_GETMARGINWIDTHN, 1));
    EXPECT_EQ(width / 5, edit.SendEditor(SCI_GETMARGINLEFT));
}

TEST_F(EditCtrlFixture, TakesTheFontAsItsDefaultStyle) {
    LOGFONTW lf = {};
    lf.lfHeight = -16;
    wcscpy(lf.lfFaceName, L"Tahoma");
    HFONT font = CreateFontIndirectW(&lf);
    edit.SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    char face[64] = {};
    edit.SendEditor(SCI_STYLEGETFONT, STYLE_DEFAULT, (LPARAM)face);
    EXPECT_STREQ("Tahoma", face);
    EXPECT_EQ((LRESULT)font, edit.SendMessage(WM_GETFONT));
    // The control was given the font handle and does not own it, so the window has to go before
    // the font is deleted.
    edit.DestroyWindow();
    DeleteObject(font);
}

TEST_F(EditCtrlFixture, ResizingShowsMoreLines) {
    CString lines;
    for (int i = 0; i < 200; ++i) lines += L"line\n";
    edit.SetWindowText(lines);
    LRESULT before = edit.SendEditor(SCI_LINESONSCREEN);
    // SWP_NOMOVE makes the two zeros meaningless; the height grows from 290 to 450. The 200 lines
    // are there to overfill both sizes.
    edit.SetWindowPos(nullptr, 0, 0, 500, 450, SWP_NOMOVE | SWP_NOZORDER);
    LRESULT after = edit.SendEditor(SCI_LINESONSCREEN);
    EXPECT_GT(after, before);
}
