// The controls test program: OLE on the main thread (clipboard, drag and drop, the shell's dialogs).
#include <afxole.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!AfxOleInit()) return 2;
    int result = RUN_ALL_TESTS();
    AfxOleTerm();
    return result;
}
