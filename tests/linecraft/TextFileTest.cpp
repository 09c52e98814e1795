// A list's text written in each format and read back from a file: the bytes each format gives, the
// byte-order marks that loading recognises, the fallback to the system code page, and the failures (an
// unknown format, a character the code page lacks, a stream that stops taking bytes, a missing file).
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Linecraft.h"

namespace {

// A stream in memory that takes at most limit bytes (a full disk) or fails each write.
class CMemoryStream : public INTERNAL_IFC::IVNStream {
public:
    std::string bytes;
    // npos stands for no limit, so a stream takes everything unless a test sets a number.
    size_t limit = std::string::npos;
    HRESULT failure = S_OK;
    // Counts calls, failing ones included, so a test can tell that nothing was even attempted.
    int writes = 0;

    HRESULT Write(const void* data, ULONG count, ULONG* written) override
    {
        ++writes;
        if (FAILED(failure))
            return failure;
        // With a limit of 5 and 3 bytes held, a write of 10 takes 2. The subtraction is unsigned,
        // so the limit has to be set before the first write and not lowered below the bytes held.
        size_t room = limit == std::string::npos ? count : std::min<size_t>(count, limit - bytes.size());
        bytes.append(static_cast<const char*>(data), room);
        if (written)
            *written = static_cast<ULONG>(room);
        // A short write still returns S_OK; the caller learns of it only by comparing the written
        // count with the count it asked for.
        return S_OK;
    }
    HRESULT Read(void*, ULONG, ULONG* read) override
    {
        if (read)
            *read = 0;
        return S_FALSE;
    }
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG* position) override
    {
        // Nothing moves: the position reported is the end of the bytes, where the next write lands
        // anyway.
        if (position)
            *position = bytes.size();
        return S_OK;
    }
};

CString TempPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    // GetTempPathW ends the folder with a backslash, so the name can be appended directly.
    GetTempPathW(MAX_PATH, folder);
    return CString(folder) + name;
}

void WriteFile(const CString& path, const std::string& bytes)
{
    // Binary mode matters: text mode would turn each line feed into CR LF and change the bytes
    // under test. It also empties a file left from an earlier case.
    FILE* file = _wfopen(path, L"wb");
    // A failed ASSERT leaves this helper alone; the calling test goes on.
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// "Liste: ä€😀" with a line feed and a second line.
const wchar_t kText[] = L"Liste: \x00E4\x20AC\xD83D\xDE00\nC:\\Data";

} // namespace

TEST(TextFile, EachFormatWritesItsMarkAndTheWholeText)
{
    struct Case {
        int format;
        std::string bytes;
    } cases[] = {
        {LINECRAFT::TEXT_UTF8_BOM, "\xEF\xBB\xBFListe: \xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\nC:\\Data"},
        {LINECRAFT::TEXT_UTF8, "Liste: \xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\nC:\\Data"},
        {LINECRAFT::TEXT_UTF16LE, std::string("\xFF\xFE", 2)},
        {LINECRAFT::TEXT_UTF16BE, std::string("\xFE\xFF", 2)},
    };
    // The UTF-16 cases start as bare marks and get each code unit in both byte orders: 0x20AC
    // becomes AC 20 in little endian and 20 AC in big endian. The surrogate pair simply passes as
    // two units.
    for (const wchar_t* c = kText; *c; ++c) {
        cases[2].bytes += char(*c & 0xFF), cases[2].bytes += char(*c >> 8);
        cases[3].bytes += char(*c >> 8), cases[3].bytes += char(*c & 0xFF);
    }
    for (const Case& c : cases) {
        CMemoryStream stream;
        ULONGLONG written = 0;
        EXPECT_EQ(S_OK, LINECRAFT::SaveText(&stream, kText, c.format, &written)) << c.format;
        EXPECT_EQ(c.bytes, stream.bytes) << c.format;
        // The count includes the mark, not just the text.
        EXPECT_EQ(c.bytes.size(), written) << c.format;
    }
}

TEST(TextFile, EmptyTextWritesOnlyTheMark)
{
    CMemoryStream marked, plain;
    EXPECT_EQ(S_OK, LINECRAFT::SaveText(&marked, L"", LINECRAFT::TEXT_UTF8_BOM, nullptr));
    EXPECT_EQ("\xEF\xBB\xBF", marked.bytes);
    // The code page format has no mark, so an empty text gives no bytes at all.
    EXPECT_EQ(S_OK, LINECRAFT::SaveText(&plain, L"", LINECRAFT::TEXT_ANSI, nullptr));
    EXPECT_EQ("", plain.bytes);
}

TEST(TextFile, SavingFailsWithoutLosingPartOfTheTextSilently)
{
    CMemoryStream unknown;
    EXPECT_EQ(E_INVALIDARG, LINECRAFT::SaveText(&unknown, kText, 9, nullptr));
    // The format is checked before the first write, so a wrong one leaves the stream untouched.
    EXPECT_EQ(0, unknown.writes);
    EXPECT_EQ(E_POINTER, LINECRAFT::SaveText(nullptr, kText, LINECRAFT::TEXT_UTF8, nullptr));

    // The system code page has no emoji: nothing is written rather than a "?" in its place.
    CMemoryStream ansi;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION),
              LINECRAFT::SaveText(&ansi, kText, LINECRAFT::TEXT_ANSI, nullptr));
    // No call at all shows that the whole text is converted before any of it goes out.
    EXPECT_EQ(0, ansi.writes);

    CMemoryStream full;
    // Room for the three mark bytes and "Li"; the count below must then be 5, replacing the 99 set
    // beforehand.
    full.limit = 5;
    ULONGLONG written = 99;
    EXPECT_EQ(STG_E_MEDIUMFULL, LINECRAFT::SaveText(&full, kText, LINECRAFT::TEXT_UTF8_BOM, &written));
    EXPECT_EQ(5u, written);

    CMemoryStream broken;
    broken.failure = STG_E_WRITEFAULT;
    // The stream's own error code comes through unchanged.
    EXPECT_EQ(STG_E_WRITEFAULT, LINECRAFT::SaveText(&broken, kText, LINECRAFT::TEXT_UTF8, nullptr));
}

TEST(TextFile, SavedTextsLoadBackWithTheirFormat)
{
    CString path = TempPath(L"LinecraftRoundTrip.txt");
    for (int format :
         {LINECRAFT::TEXT_UTF8_BOM, LINECRAFT::TEXT_UTF8, LINECRAFT::TEXT_UTF16LE, LINECRAFT::TEXT_UTF16BE}) {
        CMemoryStream stream;
        ASSERT_EQ(S_OK, LINECRAFT::SaveText(&stream, kText, format, nullptr));
        WriteFile(path, stream.bytes);
        CString text;
        int detected = -1;
        EXPECT_EQ(S_OK, LINECRAFT::LoadTextFile(path, &text, &detected)) << format;
        EXPECT_EQ(CString(kText), text) << format;
        EXPECT_EQ(format, detected);
    }
    DeleteFileW(path);
}

TEST(TextFile, BytesWithoutAMarkAreUtf8WhenValidElseTheCodePage)
{
    CString path = TempPath(L"LinecraftNoMark.txt");
    // 0xE4 opens a three-byte UTF-8 sequence, and the "r" after it cannot continue one, so that
    // case falls back to the code page. The UTF-16 bytes need an explicit length because of the
    // zero inside, and the literal is split so that "A" is not read as a further hex digit of
    // \xFE.
    struct Case {
        std::string bytes;
        int format;
    } cases[] = {
        {"C:\\A\r\nD:\\B", LINECRAFT::TEXT_UTF8},
        {"\xC3\xA4rger", LINECRAFT::TEXT_UTF8},
        {"\xE4rger", LINECRAFT::TEXT_ANSI},
        {"", LINECRAFT::TEXT_UTF8},
        {"\xEF\xBB\xBF", LINECRAFT::TEXT_UTF8_BOM},
        // An odd last byte of a UTF-16 file is not a character.
        {std::string("\xFF\xFE"
                     "A\0B",
                     5),
         LINECRAFT::TEXT_UTF16LE},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.bytes);
        CString text, expected;
        int detected = -1;
        ASSERT_EQ(S_OK, LINECRAFT::LoadTextFile(path, &text, &detected));
        EXPECT_EQ(c.format, detected) << c.bytes;
        switch (c.format) {
        case LINECRAFT::TEXT_ANSI: {
            // With an explicit length MultiByteToWideChar adds no terminator; the zeroed buffer
            // supplies it.
            wchar_t wide[16] = {};
            MultiByteToWideChar(CP_ACP, 0, c.bytes.data(), int(c.bytes.size()), wide, 16);
            expected = wide;
            break;
        }
        case LINECRAFT::TEXT_UTF16LE:
            expected = L"A";
            break;
        default: {
            // The mark is not part of the text. For the file that holds nothing else the length
            // left is 0, the conversion writes nothing, and the zeroed buffer gives the expected
            // empty text.
            size_t skip = c.format == LINECRAFT::TEXT_UTF8_BOM ? 3 : 0;
            wchar_t wide[32] = {};
            MultiByteToWideChar(CP_UTF8, 0, c.bytes.data() + skip, int(c.bytes.size() - skip), wide, 32);
            expected = wide;
        }
        }
        EXPECT_EQ(expected, text) << c.bytes;
    }
    DeleteFileW(path);
}

TEST(TextFile, MissingFileFailsAndLeavesTheTextAlone)
{
    // Both outputs start with values that a load would replace, so any write on the failing path
    // shows.
    CString text = L"kept";
    int detected = 7;
    HRESULT hr = LINECRAFT::LoadTextFile(TempPath(L"no such folder\\list.txt"), &text, &detected);
    EXPECT_TRUE(FAILED(hr));
    EXPECT_EQ(L"kept", text);
    EXPECT_EQ(7, detected);
    // The missing text pointer is reported, not the missing file.
    EXPECT_EQ(E_POINTER, LINECRAFT::LoadTextFile(TempPath(L"x.txt"), nullptr, nullptr));
}
