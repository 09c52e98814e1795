// Stock icons of the four kinds and the external editor's command line.
#include <gtest/gtest.h>
#include "Seekwell.h"
#include "Settler.h"
#include "TestTree.h"

TEST(StockIcons, EveryKindGivesAnIconAndOthersFail)
{
    for (ODDMENTS::STOCKICONID kind : {ODDMENTS::STOCKICON_DOCNOASSOC, ODDMENTS::STOCKICON_DOCASSOC,
                                       ODDMENTS::STOCKICON_APPLICATION, ODDMENTS::STOCKICON_FOLDER}) {
        // Starting from null shows that the icon came from the call. The caller owns it and has to
        // destroy it.
        HICON icon = nullptr;
        EXPECT_EQ(S_OK, ODDMENTS::GetStockIcon(kind, &icon, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)))
            << int(kind);
        EXPECT_TRUE(icon);
        if (icon)
            DestroyIcon(icon);
    }
    // The pointer starts with a value that is not null, to show that a failing call resets it.
    HICON icon = reinterpret_cast<HICON>(1);
    EXPECT_EQ(E_INVALIDARG, ODDMENTS::GetStockIcon(ODDMENTS::STOCKICONID(7), &icon, 16, 16));
    EXPECT_EQ(nullptr, icon);
}

TEST(ExternalEditor, RunsTheConfiguredCommandWithThePathAsOneArgument)
{
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config;
    ASSERT_EQ(S_OK, SETTLER::CreateBlankConfigDataMgr(config));
    boost::shared_ptr<INTERNAL_IFC::IExternalEditorMgr> editor;
    ASSERT_EQ(S_OK, ODDMENTS::CreateExternalEditorMgr(config, &editor));
    EXPECT_FALSE(editor->HasEditor());
    EXPECT_EQ(S_FALSE, editor->OpenAtLine(L"C:\\x.txt", 3));

    // The "editor" writes its arguments to a file, so the test sees the command line it was given.
    TESTTREE::CTempTree tree(L"editor");
    std::wstring out = tree.Root() + L"\\args.txt";
    // The line number is asked for before the path, so the test sees that the placeholders are
    // filled by number and not by order.
    config->SetString(L"Options", L"ExternalEditor", L"cmd.exe /c echo %2 %1> \"" + out + L"\"");
    EXPECT_TRUE(editor->HasEditor());
    // Unquoted, the ampersand would end the command for cmd.exe and start another.
    std::wstring file = tree.Write(L"my notes & more.txt", "x");
    ASSERT_EQ(S_OK, editor->OpenAtLine(file.c_str(), 12));
    std::string text;
    // The command runs on its own, so the file may be missing or still empty; 200 tries of 25 ms
    // wait about five seconds at most.
    for (int i = 0; i < 200 && text.empty(); ++i) {
        Sleep(25);
        HANDLE h = CreateFileW(out.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        char buffer[512];
        DWORD got = 0;
        ReadFile(h, buffer, sizeof(buffer), &got, nullptr);
        CloseHandle(h);
        text.assign(buffer, got);
    }
    EXPECT_NE(std::string::npos, text.find("12 \"")) << text;
    EXPECT_NE(std::string::npos, text.find("my notes & more.txt\"")) << "the path stays one quoted argument: " << text;
    // A quote in the path would close the quoted argument early, so such a path is refused. No
    // Windows file name can hold one.
    EXPECT_EQ(E_INVALIDARG, editor->OpenAtLine(L"C:\\a\" & calc & \".txt", 1));
}
