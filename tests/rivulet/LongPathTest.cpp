/*
 * Checks that paths beyond the classic Win32 length limit work, first as plain text conversion and
 * then on real files. The first test runs MakeLongPath over a table of paths and compares the
 * results. The second builds a nested folder tree with it, writes a file through a stream and
 * closes it, then reads it back by stream, as a whole and under a roundabout name, so each later
 * step needs the file left by the first.
 */
#include <gtest/gtest.h>
#include "RivuletTestUtil.h"

using namespace RivuletTest;

TEST(LongPathTest, OnlyLongPathsGetThePrefix)
{
    const std::wstring part(60, L'd');
    // 3 + 4 * 60 + 3 + 6 = 252 characters. That is under 260, yet the table expects the prefix,
    // because CreateDirectoryW already refuses a plain path from 248 characters on.
    const std::wstring longDrive = L"C:\\" + part + L"\\" + part + L"\\" + part + L"\\" + part + L"\\f.txt";
    // 258 characters. For a share the two leading backslashes are replaced by the UNC form of the
    // prefix, not kept after it.
    const std::wstring longShare = L"\\\\server\\share\\" + part + L"\\" + part + L"\\" + part + L"\\" + part;
    struct Case { std::wstring path; std::wstring result; };
    const Case cases[] = {
        {L"C:\\short\\file.txt", L"C:\\short\\file.txt"},
        {L"relative\\x", L"relative\\x"},
        {L"", L""},
        {longDrive, L"\\\\?\\" + longDrive},
        {longShare, L"\\\\?\\UNC\\server\\share\\" + part + L"\\" + part + L"\\" + part + L"\\" + part},
        {L"\\\\?\\" + longDrive, L"\\\\?\\" + longDrive},
        // Forward slashes, "." and ".." mean nothing after the prefix, so they are resolved first.
        {L"C:/" + part + L"/" + part + L"/./" + part + L"/x/../" + part + L"/f.txt", L"\\\\?\\" + longDrive},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, RIVULET::MakeLongPath(c.path)) << c.path.size();
}

TEST(LongPathTest, AFileDeepInAFolderTreeOfMoreThan260Characters)
{
    std::wstring folder = NewFolder(L"deep");
    for (int level = 0; level < 6; ++level) {
        // Six levels of 51 characters each add 306, so the path passes 300 wherever the run's
        // folder is. CreateDirectoryW makes only the last folder of a path, hence one call for
        // each level.
        folder += L"\\" + std::wstring(50, static_cast<wchar_t>(L'a' + level));
        ASSERT_TRUE(CreateDirectoryW(RIVULET::MakeLongPath(folder).c_str(), nullptr)) << GetLastError();
    }
    const std::wstring path = folder + L"\\f\u00e9nix.txt";
    ASSERT_GT(path.size(), 300u);

    const std::string bytes = Pattern(70000);
    boost::shared_ptr<INTERNAL_IFC::IFileStream> stream;
    ASSERT_EQ(S_OK, RIVULET::OpenFileStream(path, 1, 1, 0, 1, 1, &stream));
    ULONG written = 0;
    ASSERT_EQ(S_OK, stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
    ASSERT_EQ(S_OK, stream->Close());

    ASSERT_EQ(S_OK, RIVULET::OpenRead(path, 1, &stream));
    STATSTG stat;
    ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_DEFAULT));
    EXPECT_EQ(bytes.size(), stat.cbSize.QuadPart);
    ASSERT_NE(nullptr, stat.pwcsName);
    EXPECT_EQ(path, std::wstring(stat.pwcsName));
    // Stat with STATFLAG_DEFAULT allocates the name, and the caller has to free it.
    CoTaskMemFree(stat.pwcsName);
    ASSERT_EQ(S_OK, stream->Seek(-10, STREAM_SEEK_END, nullptr));
    char tail[10];
    ULONG read = 0;
    EXPECT_EQ(S_OK, stream->Read(tail, 10, &read));
    EXPECT_EQ(bytes.substr(bytes.size() - 10), std::string(tail, 10));
    stream.reset();

    std::string whole;
    EXPECT_EQ(S_OK, RIVULET::ReadFileBytes(path, &whole, 0));
    EXPECT_EQ(bytes, whole);
    // The same file named through a relative step and forward slashes.
    std::wstring roundabout = folder + L"\\..\\" + folder.substr(folder.find_last_of(L'\\') + 1) + L"/f\u00e9nix.txt";
    EXPECT_EQ(S_OK, RIVULET::OpenRead(roundabout, 0, &stream));
}
