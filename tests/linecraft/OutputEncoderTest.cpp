// The output encoders of the text formats: each kind's mark and bytes, the mark kept out of the encoded
// bytes, and the failures (no such kind, a character the code page lacks, a stream that stops taking bytes).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Linecraft.h"

namespace {

// Collects what is written and can run full. A short write still returns S_OK and shows only in
// the written count, so the code under test has to compare that count itself.
class CLimitedStream : public INTERNAL_IFC::IVNStream {
public:
    std::string bytes;
    // The largest size stands for no limit. A test sets a smaller one before the first write, as
    // the room is found by subtracting the bytes already held.
    size_t limit = std::string::npos;
    HRESULT Write(const void* data, ULONG count, ULONG* written) override
    {
        size_t room = limit == std::string::npos ? count : std::min<size_t>(count, limit - bytes.size());
        bytes.append(static_cast<const char*>(data), room);
        if (written)
            *written = static_cast<ULONG>(room);
        return S_OK;
    }
    HRESULT Read(void*, ULONG, ULONG* read) override
    {
        if (read)
            *read = 0;
        return S_FALSE;
    }
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) override { return S_OK; }
};

std::string Bytes(const std::vector<unsigned char>& v)
{
    return std::string(v.begin(), v.end());
}

} // namespace

TEST(OutputEncoderTest, EachKindGivesItsMarkApartFromItsBytes)
{
    const std::wstring text = L"A\u00E4\u20AC";
    struct Case {
        int kind;
        std::string bom, bytes;
        UINT codePage;
    } cases[] = {
        {LINECRAFT::TEXT_UTF16LE, "\xFF\xFE", std::string("A\0\xE4\0\xAC\x20", 6), 1200},
        {LINECRAFT::TEXT_UTF8, "", "A\xC3\xA4\xE2\x82\xAC", CP_UTF8},
        {LINECRAFT::TEXT_UTF8_BOM, "\xEF\xBB\xBF", "A\xC3\xA4\xE2\x82\xAC", CP_UTF8},
        {LINECRAFT::TEXT_UTF16BE, "\xFE\xFF", std::string("\0A\0\xE4\x20\xAC", 6), 1201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(c.kind);
        ASSERT_TRUE(encoder);
        EXPECT_EQ(c.kind, encoder->GetKind());
        EXPECT_EQ(c.codePage, encoder->GetCodePage());
        // Starts with three stray bytes, so a GetBOM that appends, or leaves the vector alone for
        // a kind without a mark, fails.
        std::vector<unsigned char> bom(3, 'x'), bytes;
        encoder->GetBOM(&bom);
        EXPECT_EQ(c.bom, Bytes(bom));
        ASSERT_EQ(S_OK, encoder->Encode(text.c_str(), static_cast<int>(text.size()), &bytes));
        EXPECT_EQ(c.bytes, Bytes(bytes));

        CLimitedStream stream;
        ASSERT_EQ(S_OK, encoder->Write(&stream, text.c_str()));
        EXPECT_EQ(c.bytes, stream.bytes) << "a write carries no mark";
        // The vector still holds the bytes from above, so an empty text has to clear it.
        ASSERT_EQ(S_OK, encoder->Encode(L"", 0, &bytes));
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(OutputEncoderTest, SystemCodePageKindHasNoMarkAndRefusesWhatItCannotHold)
{
    boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(LINECRAFT::TEXT_ANSI);
    ASSERT_TRUE(encoder);
    EXPECT_EQ(::GetACP(), encoder->GetCodePage());
    std::vector<unsigned char> bom, bytes;
    encoder->GetBOM(&bom);
    EXPECT_TRUE(bom.empty());
    // A length of -1 means up to the terminating zero, which is not encoded.
    ASSERT_EQ(S_OK, encoder->Encode(L"plain", -1, &bytes));
    EXPECT_EQ("plain", Bytes(bytes));
    // UTF-8 can hold this character, so the refusal is checked only under another system code
    // page.
    if (::GetACP() != CP_UTF8) {
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION), encoder->Encode(L"\u4E2D", 1, &bytes));
        CLimitedStream stream;
        // The first character can be encoded. An empty stream therefore shows that the whole text
        // is converted before anything is written.
        EXPECT_TRUE(FAILED(encoder->Write(&stream, L"a\u4E2D")));
        EXPECT_TRUE(stream.bytes.empty()) << "nothing is written of a text that cannot be encoded";
    }
}

TEST(OutputEncoderTest, UnknownKindsAndShortWrites)
{
    // A number outside the known kinds gives a null pointer, not a default encoder.
    EXPECT_FALSE(LINECRAFT::CreateOutputEncoder(-1));
    EXPECT_FALSE(LINECRAFT::CreateOutputEncoder(5));

    boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(LINECRAFT::TEXT_UTF8_BOM);
    CLimitedStream full;
    // Two of the four bytes fit, and the stream reports success with a count of 2. The encoder has
    // to turn that into an error.
    full.limit = 2;
    EXPECT_EQ(STG_E_MEDIUMFULL, encoder->Write(&full, L"four"));
    EXPECT_EQ(E_POINTER, encoder->Write(nullptr, L"x"));
    EXPECT_EQ(E_POINTER, encoder->Encode(L"x", 1, nullptr));
}
