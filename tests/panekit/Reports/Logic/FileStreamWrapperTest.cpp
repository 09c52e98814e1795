// The edit box's file stream seen as the siblings' byte stream: Linecraft writes a list through it into a
// real file, counts and positions come back, and a failing stream's code passes through unchanged.
#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include "FileStreamWrapper.h"
#include "Linecraft.h"
#include "Rivulet.h"

namespace {
// A stream whose every operation fails with one code and tells a count it did not do.
class CFailingStream : public INTERNAL_IFC::IFileStream {
public:
    HRESULT Close() override { return S_OK; }
    HRESULT Read(void*, ULONG, ULONG* read) override { return *read = 7, STG_E_READFAULT; }
    HRESULT Write(const void*, ULONG, ULONG* written) override { return *written = 3, STG_E_WRITEFAULT; }
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG* position) override { return *position = 9, STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT SetSize(ULONGLONG) override { return E_NOTIMPL; }
    HRESULT Commit() override { return E_NOTIMPL; }
};
} // namespace

TEST(FileStreamWrapper, LinecraftWritesAListThroughItIntoAFile)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"FileStreamWrapperList.txt";
    boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
    ASSERT_EQ(S_OK, RIVULET::OpenFileStream(path, 1, 1, 0, 1, 1, &stream));
    {
        CFileStreamWrapper wrapper(stream);
        ASSERT_EQ(S_OK, LINECRAFT::SaveText(&wrapper, L"C:\\A\nD:\\B", LINECRAFT::TEXT_UTF8_BOM, nullptr));
        ULONGLONG position = 0;
        EXPECT_EQ(S_OK, wrapper.Seek(0, STREAM_SEEK_CUR, &position));
        EXPECT_EQ(12u, position);
        EXPECT_EQ(S_OK, wrapper.Seek(0, STREAM_SEEK_SET, nullptr));
    }
    ASSERT_EQ(S_OK, stream->Close());
    CString text;
    int detected = -1;
    ASSERT_EQ(S_OK, LINECRAFT::LoadTextFile(path.c_str(), &text, &detected));
    EXPECT_EQ(L"C:\\A\nD:\\B", text);
    EXPECT_EQ(LINECRAFT::TEXT_UTF8_BOM, detected);
    DeleteFileW(path.c_str());
}

TEST(FileStreamWrapper, PassesTheStreamsCodesAndCountsThrough)
{
    CFileStreamWrapper wrapper(boost::make_shared<CFailingStream>());
    char buffer[4] = {};
    ULONG count = 0;
    ULONGLONG position = 0;
    EXPECT_EQ(STG_E_WRITEFAULT, wrapper.Write("abcd", 4, &count));
    EXPECT_EQ(3u, count);
    EXPECT_EQ(STG_E_READFAULT, wrapper.Read(buffer, 4, &count));
    EXPECT_EQ(7u, count);
    EXPECT_EQ(STG_E_INVALIDFUNCTION, wrapper.Seek(1, STREAM_SEEK_SET, &position));
    EXPECT_EQ(9u, position);
    // The out counts are optional.
    EXPECT_EQ(STG_E_WRITEFAULT, wrapper.Write("abcd", 4, nullptr));
    EXPECT_EQ(STG_E_READFAULT, wrapper.Read(buffer, 4, nullptr));
    EXPECT_EQ(STG_E_INVALIDFUNCTION, wrapper.Seek(1, STREAM_SEEK_SET, nullptr));
}
