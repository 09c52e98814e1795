// The library's document template: frames are child windows of the given parent, made without a frame
// resource, and opening again never saves the held document, so the file it came from stays as it was.
#include <gtest/gtest.h>
#include <afxwin.h>
#include <afxdocview.h>
#include <fstream>
#include <string>
#include "CustomDocTemplate.h"
#include "TestHost.h"
#include "TestSupport.h"

namespace {

std::string ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::wstring TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

} // namespace

// A document that, like any MFC document, writes (truncating) its file when it is saved.
class CSavingTestDoc : public CDocument {
    DECLARE_DYNCREATE(CSavingTestDoc)
public:
    static int saves;
    BOOL OnOpenDocument(LPCTSTR path) override
    {
        m_content = ReadFile(path);
        return TRUE;
    }
    BOOL OnSaveDocument(LPCTSTR path) override
    {
        ++saves;
        WriteFile(path, "");
        return TRUE;
    }
    std::string m_content;
};
IMPLEMENT_DYNCREATE(CSavingTestDoc, CDocument)
int CSavingTestDoc::saves = 0;

class CTemplateTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTemplateTestFrame)
};
IMPLEMENT_DYNCREATE(CTemplateTestFrame, CFrameWnd)

class CTemplateTestView : public CView {
    DECLARE_DYNCREATE(CTemplateTestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CTemplateTestView, CView)

TEST(CustomDocTemplate, FramesAreChildrenOfTheParentAndNoEarlierFileIsWritten)
{
    TestSupport::CTestHostWnd parent(L"Template parent", ::GetSysColorBrush(COLOR_WINDOW));
    const std::wstring first = TempPath(L"pk_template_first.txt");
    const std::wstring second = TempPath(L"pk_template_second.txt");
    WriteFile(first, "first file's contents");
    WriteFile(second, "second");
    CSavingTestDoc::saves = 0;

    auto* docTemplate = new CCustomDocTemplate(0x7FFF, RUNTIME_CLASS(CSavingTestDoc), RUNTIME_CLASS(CTemplateTestFrame),
                                               RUNTIME_CLASS(CTemplateTestView));
    docTemplate->SetParent(&parent);
    EXPECT_EQ(nullptr, docTemplate->GetFrame());

    // A new untitled document, the way the library opens its templates.
    CDocument* document = docTemplate->OpenDocumentFile(nullptr, TRUE);
    ASSERT_TRUE(document != nullptr);
    CFrameWnd* frame = docTemplate->GetFrame();
    ASSERT_TRUE(frame != nullptr && frame->GetSafeHwnd());
    EXPECT_EQ(parent.GetSafeHwnd(), ::GetParent(frame->GetSafeHwnd()));
    const LONG style = ::GetWindowLongW(frame->GetSafeHwnd(), GWL_STYLE);
    EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE), style & (WS_CHILD | WS_VISIBLE | WS_CAPTION));
    EXPECT_EQ(nullptr, ::GetMenu(frame->GetSafeHwnd()));
    EXPECT_EQ(L"", docTemplate->GetLastPath());

    // Opened from a file, changed, then opened from another: the first file is never saved over.
    ASSERT_EQ(document, docTemplate->OpenDocumentFile(first.c_str(), TRUE));
    EXPECT_EQ("first file's contents", static_cast<CSavingTestDoc*>(document)->m_content);
    EXPECT_EQ(CString(first.c_str()), docTemplate->GetLastPath());
    document->SetModifiedFlag(TRUE);
    ASSERT_EQ(document, docTemplate->OpenDocumentFile(second.c_str(), TRUE));
    EXPECT_EQ(0, CSavingTestDoc::saves);
    EXPECT_EQ("first file's contents", ReadFile(first));
    EXPECT_EQ("second", static_cast<CSavingTestDoc*>(document)->m_content);

    // The document lives on in its frame once the template lets go of it.
    docTemplate->RemoveDocument(document);
    delete docTemplate;
    EXPECT_TRUE(::IsWindow(frame->GetSafeHwnd()));
    frame->DestroyWindow();
    ::DeleteFileW(first.c_str());
    ::DeleteFileW(second.c_str());
}

// A frame that counts its deletions and fails its creation in one of the ways a window can fail.
class CFailingTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CFailingTestFrame)
public:
    enum Failure { NoFailure, Refused, CreateFails };
    static Failure failure;
    static int deleted;
    ~CFailingTestFrame() override { ++deleted; }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        return failure == Refused ? FALSE : CFrameWnd::PreCreateWindow(cs);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CREATE && failure == CreateFails)
            return -1;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CFailingTestFrame, CFrameWnd)
CFailingTestFrame::Failure CFailingTestFrame::failure = CFailingTestFrame::NoFailure;
int CFailingTestFrame::deleted = 0;

// A frame whose window cannot be made is gone once, with nothing left under the parent and no frame kept.
TEST(CustomDocTemplate, AFrameThatCannotBeMadeIsDeletedOnceAndNotKept)
{
    struct Case {
        const char* name;
        bool parent;
        CFailingTestFrame::Failure failure;
    } cases[] = {{"a child frame without a parent", false, CFailingTestFrame::NoFailure},
                 {"the window refused before it is made", true, CFailingTestFrame::Refused},
                 {"the window's creation fails", true, CFailingTestFrame::CreateFails}};
    TestSupport::CTestHostWnd parent(L"Template parent", ::GetSysColorBrush(COLOR_WINDOW));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFailingTestFrame::failure = c.failure;
        CFailingTestFrame::deleted = 0;
        auto* docTemplate = new CCustomDocTemplate(0x7FFF, RUNTIME_CLASS(CSavingTestDoc),
                                                   RUNTIME_CLASS(CFailingTestFrame), RUNTIME_CLASS(CTemplateTestView));
        if (c.parent)
            docTemplate->SetParent(&parent);
        TestSupport::ModalDriver driver(3000);
        driver.ExpectDialog(TestSupport::ModalDriver::Press(IDOK));
        EXPECT_EQ(nullptr, docTemplate->OpenDocumentFile(nullptr, TRUE));
        ASSERT_EQ(1u, driver.Seen().size()) << "the opening fails the usual way";
        EXPECT_NE(std::wstring::npos, driver.Seen()[0].AllText().find(L"Failed to create empty document."));
        EXPECT_EQ(1, CFailingTestFrame::deleted);
        EXPECT_EQ(nullptr, docTemplate->GetFrame());
        EXPECT_EQ(nullptr, ::GetWindow(parent.GetSafeHwnd(), GW_CHILD));
        delete docTemplate;
    }
    CFailingTestFrame::failure = CFailingTestFrame::NoFailure;
}
