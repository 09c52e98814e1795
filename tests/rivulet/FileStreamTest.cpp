/*
 * Tests RIVULET's file streams and its whole-file reader on real files: positions, byte counts,
 * result codes, sharing and writing. The reading tests mostly write Pattern(size) to a file and
 * call Pattern again for the expected bytes, so it has to return the same content for the same
 * size. Output variables often start with an odd value, so that a call which forgets to set them
 * is noticed. Within a test the steps build on each other, since the stream's position and the
 * file's content carry over.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "RivuletTestUtil.h"

using INTERNAL_IFC::IFileStream;
using namespace RivuletTest;

namespace {

// Writes the file and opens it in mode 1. EXPECT_EQ reports a failed open but does not stop the
// test, so callers check the returned pointer with ASSERT_TRUE before using it.
boost::shared_ptr<IFileStream> OpenPattern(const wchar_t* name, size_t size, std::wstring* path = nullptr)
{
    const std::wstring file = NewFolder(L"streams") + L"\\" + name;
    WriteFile(file, Pattern(size));
    if (path)
        *path = file;
    boost::shared_ptr<IFileStream> stream;
    EXPECT_EQ(S_OK, RIVULET::OpenRead(file, 1, &stream));
    return stream;
}

// Seeks by zero from the current place, which reports the position without moving it. The starting
// value is one no test expects, so a position that was not written cannot pass for 0.
ULONGLONG Position(IFileStream& stream)
{
    ULONGLONG position = ~0ull;
    EXPECT_EQ(S_OK, stream.Seek(0, STREAM_SEEK_CUR, &position));
    return position;
}

} // namespace

TEST(FileStreamTest, ReadsInPiecesAndReportsTheEnd)
{
    const size_t size = 100000;
    auto stream = OpenPattern(L"pieces.bin", size);
    ASSERT_TRUE(stream);
    const std::string expected = Pattern(size);

    std::string first(40000, '\0');
    ULONG read = 0;
    // A read that is filled completely gives S_OK; 60000 of the 100000 bytes are then left for the
    // next one.
    EXPECT_EQ(S_OK, stream->Read(&first[0], 40000, &read));
    EXPECT_EQ(40000u, read);
    EXPECT_EQ(expected.substr(0, 40000), first);

    // A read across the end gives what there is, and S_FALSE.
    std::string rest(70000, '\0');
    EXPECT_EQ(S_FALSE, stream->Read(&rest[0], 70000, &read));
    EXPECT_EQ(60000u, read);
    EXPECT_EQ(expected.substr(40000), rest.substr(0, read));
    // At the end nothing is left, and the count must go from 60000 to 0 and not keep the earlier
    // value.
    EXPECT_EQ(S_FALSE, stream->Read(&rest[0], 10, &read));
    EXPECT_EQ(0u, read);
    // The count of bytes read is optional; a null buffer is not.
    EXPECT_EQ(S_OK, stream->Seek(0, STREAM_SEEK_SET, nullptr));
    EXPECT_EQ(S_OK, stream->Read(&rest[0], 10, nullptr));
    EXPECT_EQ(STG_E_INVALIDPOINTER, stream->Read(nullptr, 10, &read));
}

TEST(FileStreamTest, SeeksFromEachOrigin)
{
    const size_t size = 5000;
    auto stream = OpenPattern(L"seek.bin", size);
    ASSERT_TRUE(stream);
    const std::string expected = Pattern(size);
    // The cases run in order on one stream, each starting where the one before left off. After 10
    // and +5 the position is 15; -20 would lead to -5, so it is refused and 15 stays. Reordering
    // the rows would change the expected positions.
    struct Case { LONGLONG offset; DWORD origin; HRESULT result; ULONGLONG position; };
    const Case cases[] = {
        {10, STREAM_SEEK_SET, S_OK, 10},
        {5, STREAM_SEEK_CUR, S_OK, 15},
        {-20, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 15},   // before the start: refused, position kept
        {0, STREAM_SEEK_END, S_OK, size},
        {-1, STREAM_SEEK_END, S_OK, size - 1},
        {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, size - 1},
        {size + 100, STREAM_SEEK_SET, S_OK, size + 100},    // beyond the end is allowed
        {0, 3, STG_E_INVALIDFUNCTION, size + 100},           // no such origin
        {-100, STREAM_SEEK_CUR, S_OK, size},
    };
    for (const Case& c : cases) {
        ULONGLONG position = 12345;
        EXPECT_EQ(c.result, stream->Seek(c.offset, c.origin, &position)) << c.offset << " from " << c.origin;
        EXPECT_EQ(c.position, Position(*stream)) << c.offset << " from " << c.origin;
        // The returned position is compared for accepted seeks alone; for refused ones it is
        // enough that the stream itself has not moved.
        if (c.result == S_OK) {
            EXPECT_EQ(c.position, position);
        }
    }
    // The last case went from 5100 back by 100, so the stream stands exactly at its end and a read
    // finds nothing.
    ULONG read = 7;
    char byte;
    EXPECT_EQ(S_FALSE, stream->Read(&byte, 1, &read));
    EXPECT_EQ(0u, read);
    // Having been at and beyond the end must not stop later reads from a valid position.
    stream->Seek(1234, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(S_OK, stream->Read(&byte, 1, &read));
    EXPECT_EQ(expected[1234], byte);
}

TEST(FileStreamTest, StatGivesSizeTimesAndTheNameOnlyWhenAsked)
{
    std::wstring path;
    auto stream = OpenPattern(L"stat.bin", 4321, &path);
    ASSERT_TRUE(stream);

    STATSTG stat;
    // Filled with a non-zero byte, so that the null name below can only come from Stat.
    std::memset(&stat, 0xCC, sizeof stat);
    ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
    EXPECT_EQ(nullptr, stat.pwcsName);
    EXPECT_EQ(static_cast<DWORD>(STGTY_STREAM), stat.type);
    EXPECT_EQ(4321u, stat.cbSize.QuadPart);
    // The mask leaves the access bits; the sharing bits may have any value.
    EXPECT_EQ(static_cast<DWORD>(STGM_READ), stat.grfMode & 3);

    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    // The stream must report the same write time as the file system does for the path.
    EXPECT_EQ(0, CompareFileTime(&data.ftLastWriteTime, &stat.mtime));

    ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_DEFAULT));
    ASSERT_NE(nullptr, stat.pwcsName);
    EXPECT_EQ(path, std::wstring(stat.pwcsName));
    // Stat allocates the name and the caller has to free it with COM's allocator.
    CoTaskMemFree(stat.pwcsName);

    // 7 is not a valid flag for Stat and must be refused, not treated as one of the known ones.
    EXPECT_EQ(STG_E_INVALIDFLAG, stream->Stat(&stat, 7));
    EXPECT_EQ(STG_E_INVALIDPOINTER, stream->Stat(nullptr, STATFLAG_NONAME));
}

TEST(FileStreamTest, AClosedOrReadOnlyStreamRefusesWhatItCannotDo)
{
    auto stream = OpenPattern(L"closed.bin", 10);
    ASSERT_TRUE(stream);
    ULONG count = 5;
    // The count starts at 5 to show that a refused write sets it to 0.
    EXPECT_EQ(STG_E_ACCESSDENIED, stream->Write("x", 1, &count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(STG_E_ACCESSDENIED, stream->SetSize(3));
    EXPECT_EQ(S_OK, stream->Close());
    char byte;
    // After Close each of these calls gives E_HANDLE, a second Close included.
    EXPECT_EQ(E_HANDLE, stream->Read(&byte, 1, &count));
    EXPECT_EQ(E_HANDLE, stream->Seek(0, STREAM_SEEK_SET, nullptr));
    STATSTG stat;
    EXPECT_EQ(E_HANDLE, stream->Stat(&stat, STATFLAG_NONAME));
    EXPECT_EQ(E_HANDLE, stream->Close());
}

TEST(FileStreamTest, MissingFilesAndBadArguments)
{
    const std::wstring folder = NewFolder(L"missing");
    // Modes 0 and 1 both reach the file system and return its error. Mode 2 is refused with
    // E_INVALIDARG although the file is absent too, so the mode is checked before the file is
    // opened.
    struct Case { std::wstring path; int mode; HRESULT result; };
    const Case cases[] = {
        {folder + L"\\absent.txt", 1, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {folder + L"\\absent.txt", 0, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {folder + L"\\no folder\\absent.txt", 1, HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {L"", 1, E_INVALIDARG},
        {folder + L"\\absent.txt", 2, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        boost::shared_ptr<IFileStream> stream = boost::shared_ptr<IFileStream>();
        EXPECT_EQ(c.result, RIVULET::OpenRead(c.path, c.mode, &stream)) << std::string(c.path.begin(), c.path.end());
        EXPECT_FALSE(stream);
    }
    // A folder is not a file to read.
    boost::shared_ptr<IFileStream> stream;
    // Only failure is required here, not a particular code.
    EXPECT_TRUE(FAILED(RIVULET::OpenRead(folder, 1, &stream)));
    EXPECT_FALSE(stream);
    EXPECT_EQ(E_POINTER, RIVULET::OpenRead(folder + L"\\x", 1, nullptr));

    // Starts with content to show that a failed read leaves an empty string, not old bytes.
    std::string bytes = "left";
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), RIVULET::ReadFileBytes(folder + L"\\absent.txt", &bytes, 0));
    EXPECT_TRUE(bytes.empty());
}

TEST(FileStreamTest, ModeOneLetsOthersReadButNotWrite)
{
    const std::wstring path = NewFolder(L"sharing") + L"\\shared.txt";
    WriteFile(path, "shared");
    // This writer shares both reading and writing, so the violation below comes from mode 1 not
    // allowing other writers. Mode 0 accepts the open writer.
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    boost::shared_ptr<IFileStream> stream;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION), RIVULET::OpenRead(path, 1, &stream));
    EXPECT_EQ(S_OK, RIVULET::OpenRead(path, 0, &stream));
    CloseHandle(writer);
    // The mode 0 stream is let go as well, so that the mode 1 stream opened next is the only one
    // the following opens meet.
    stream.reset();
    EXPECT_EQ(S_OK, RIVULET::OpenRead(path, 1, &stream));
    // While this reader has it, another reader may open it, a writer may not.
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, reader);
    CloseHandle(reader);
    // Asks for the same sharing as the first writer did, so what refuses it is the mode 1 stream.
    writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, writer);
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
}

TEST(FileStreamTest, WrittenFilesReplaceEarlierOnesAndBufferedBytesAreSeenAtOnce)
{
    const std::wstring path = NewFolder(L"writing") + L"\\out.txt";
    // Old content that would show up in front of the numbers if the stream appended instead of
    // replacing.
    WriteFile(path, std::string(1000, 'z'));
    for (int buffered : {0, 1}) {
        boost::shared_ptr<IFileStream> stream;
        ASSERT_EQ(S_OK, RIVULET::OpenFileStream(path, 1, 1, 0, 1, buffered, &stream));
        std::string expected;
        // Many small writes: the numbers 0 to 2999 have 10890 digits, and with 3000 commas that
        // makes 13890 bytes.
        for (int i = 0; i < 3000; ++i) {
            const std::string piece = std::to_string(i) + ",";
            ULONG written = 0;
            ASSERT_EQ(S_OK, stream->Write(piece.data(), static_cast<ULONG>(piece.size()), &written));
            ASSERT_EQ(piece.size(), written);
            expected += piece;
        }
        // Asked before Close or Commit, so with buffering the size has to include bytes not yet
        // written out.
        STATSTG stat;
        ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_NONAME));
        EXPECT_EQ(expected.size(), stat.cbSize.QuadPart) << "buffered " << buffered;
        // Reading back through the same stream sees the pending bytes.
        ASSERT_EQ(S_OK, stream->Seek(0, STREAM_SEEK_SET, nullptr));
        std::string back(expected.size(), '\0');
        ULONG read = 0;
        EXPECT_EQ(S_OK, stream->Read(&back[0], static_cast<ULONG>(back.size()), &read));
        EXPECT_EQ(expected, back);
        EXPECT_EQ(S_OK, stream->Close());

        std::string onDisk;
        // Read by path after Close, so this sees what really reached the file and not the stream's
        // buffer.
        EXPECT_EQ(S_OK, RIVULET::ReadFileBytes(path, &onDisk, 0));
        EXPECT_EQ(expected, onDisk) << "buffered " << buffered;
    }

    // Appending keeps what is there; SetSize cuts the file.
    boost::shared_ptr<IFileStream> stream;
    // Goes on with the 13890 bytes the last pass of the loop left behind.
    ASSERT_EQ(S_OK, RIVULET::OpenFileStream(path, 1, 0, 1, 0, 1, &stream));
    stream->Write("!", 1, nullptr);
    ULONGLONG end = 0;
    // After the one-byte write the position is 13891 if it went to the end, but 1 if it went to
    // the start. The check for more than 4 tells these apart, and SetSize(4) then leaves the first
    // four bytes, "0,1,".
    stream->Seek(0, STREAM_SEEK_CUR, &end);
    EXPECT_EQ(S_OK, stream->SetSize(4));
    EXPECT_EQ(S_OK, stream->Commit());
    stream->Close();
    std::string onDisk;
    RIVULET::ReadFileBytes(path, &onDisk, 0);
    EXPECT_EQ("0,1,", onDisk);
    EXPECT_GT(end, 4u);

    // The loop passed 1 and 1 as the first two flags; 0 and 1 together are refused as a bad
    // argument.
    EXPECT_EQ(E_INVALIDARG, RIVULET::OpenFileStream(path, 0, 1, 0, 1, 1, &stream));
    // With these flags a missing file is an error and is not created.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
              RIVULET::OpenFileStream(path + L".none", 1, 0, 0, 1, 1, &stream));
}

TEST(FileStreamTest, ReadingAWholeFileUpToALimit)
{
    const std::wstring path = NewFolder(L"whole") + L"\\data.bin";
    // 3145745 bytes, deliberately not a round number, so a reader working in blocks has to handle
    // a short last one.
    const std::string bytes = Pattern(3 * 1024 * 1024 + 17);
    WriteFile(path, bytes);
    // A limit of 0 means no limit. A limit equal to the size still gives S_OK, since nothing is
    // cut off; one byte less gives S_FALSE together with the first 3145744 bytes.
    struct Case { uint64_t limit; HRESULT result; size_t size; };
    const Case cases[] = {{0, S_OK, bytes.size()}, {bytes.size(), S_OK, bytes.size()},
                          {bytes.size() + 1, S_OK, bytes.size()}, {1000, S_FALSE, 1000},
                          {bytes.size() - 1, S_FALSE, bytes.size() - 1}};
    for (const Case& c : cases) {
        std::string read;
        EXPECT_EQ(c.result, RIVULET::ReadFileBytes(path, &read, c.limit)) << c.limit;
        EXPECT_EQ(bytes.substr(0, c.size), read) << c.limit;
    }
    const std::wstring empty = NewFolder(L"whole") + L"\\empty.bin";
    WriteFile(empty, "");
    // An empty file is a success, and the earlier content of the string must be gone.
    std::string read = "x";
    EXPECT_EQ(S_OK, RIVULET::ReadFileBytes(empty, &read, 0));
    EXPECT_TRUE(read.empty());
}
