// The reports document's stream routines and the COM stream adapter: arguments passed through, sizes refused
// before memory is taken, the stream's name never asked for, UTF-8 decoded with replacement characters.
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string>
#include <vector>
#include "COMStream.h"
#include "ReportStreamFunc.h"

namespace {

// A stream of a given size over a small memory stream, recording the flag of every Stat.
class CSizedStream : public IStream {
public:
    // The claimed size and the real bytes are set apart, so a test can claim 4 GB over five bytes
    // of data.
    explicit CSizedStream(ULONGLONG size, const std::string& bytes = "") : m_size(size)
    {
        // The memory stream takes its own copy of the bytes, so a temporary string is enough, and
        // it starts at position 0.
        m_inner = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
    }
    ~CSizedStream() { m_inner->Release(); }
    // Answers every interface request with itself, whatever the id, and counts the reference as
    // COM asks.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // Only counts and never deletes, because the tests keep these streams on the stack and read
    // the count afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }
    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG count, ULONG* read) override
    {
        // Counted before the inner read, so even an attempt that yields no bytes is seen.
        ++reads;
        return m_inner->Read(data, count, read);
    }
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override
    {
        return m_inner->Write(data, count, written);
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return m_inner->Seek(move, origin, position);
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override
    {
        return m_inner->CopyTo(target, count, read, written);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flag) override
    {
        statFlags.push_back(flag);
        *stat = STATSTG();
        // Reports the claimed size; the inner stream's true length is never consulted.
        stat->cbSize.QuadPart = m_size;
        // A name the caller would have to free, unless asked without it.
        if (flag != STATFLAG_NONAME)
            stat->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(8));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

    std::vector<DWORD> statFlags;
    int reads = 0;
    // Starts at 1 for the test that owns the object, so one more holder makes it 2.
    ULONG m_refs = 1;

private:
    IStream* m_inner;
    ULONGLONG m_size;
};

// Rewinds first, so the result does not depend on where the last write left the stream. The stream
// is at its end afterwards.
std::string Contents(IStream* stream)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::string bytes;
    char buffer[256];
    ULONG read = 0;
    // Reaching the end is a success with a count of 0, so the return code alone would not stop the
    // loop.
    while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &read)) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

} // namespace

TEST(ReportStreamFunc, SizesAreCheckedBeforeAnyMemoryIsTakenAndTheNameIsNeverAsked)
{
    struct Case {
        ULONGLONG size;
        HRESULT expected;
        bool read;
    };
    // Size 0 succeeds without a read. One byte over 200 * 1024 * 1024 and 2^32, the first size
    // that needs more than 32 bits, are refused with different codes, both before the first read.
    const Case cases[] = {
        {0, S_OK, false},
        {5, S_OK, true},
        {209715200ull + 1, static_cast<HRESULT>(0x80040608), false},
        {0x100000000ull, static_cast<HRESULT>(0x8004060F), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        CSizedStream stream(c.size, "hello");
        // Starts with three old characters: the case of size 0 passes only if they are cleared,
        // since the expected text is then empty.
        std::vector<char> data(3, 'x');
        EXPECT_EQ(c.expected, ReadStreamIntoData(&stream, &data));
        EXPECT_EQ(c.read, stream.reads > 0);
        if (c.expected == S_OK) {
            EXPECT_EQ(std::string("hello").substr(0, size_t(c.size)), std::string(data.begin(), data.end()));
        }
        for (DWORD flag : stream.statFlags)
            EXPECT_EQ(DWORD(STATFLAG_NONAME), flag);
        ULONGLONG size = 0;
        // The size query itself has no limit: the sizes refused above come back here in full 64
        // bits.
        EXPECT_EQ(S_OK, GetStreamSize(&stream, &size));
        EXPECT_EQ(c.size, size);
    }
}

TEST(ReportStreamFunc, CopyStreamCopiesTheWholeSourceFromItsStartToTheTargetsPosition)
{
    CSizedStream source(10, "0123456789");
    LARGE_INTEGER middle;
    middle.QuadPart = 4;
    // Moved to 4 on purpose: a copy from the current position would give only "456789".
    source.Seek(middle, STREAM_SEEK_SET, nullptr);
    IStream* target = SHCreateMemStream(reinterpret_cast<const BYTE*>("BOM"), 3);
    LARGE_INTEGER end;
    end.QuadPart = 0;
    // Placed behind the three bytes already there, which the copy must keep.
    target->Seek(end, STREAM_SEEK_END, nullptr);
    EXPECT_EQ(S_OK, CopyStream(&source, target));
    EXPECT_EQ("BOM0123456789", Contents(target));
    ASSERT_FALSE(source.statFlags.empty());
    EXPECT_EQ(DWORD(STATFLAG_NONAME), source.statFlags.front());
    target->Release();
    // A source that claims more than it holds is a short copy, not a success.
    CSizedStream liar(20, "short");
    IStream* other = SHCreateMemStream(nullptr, 0);
    // Twenty bytes are claimed and five are there. FAILED is asked for, so a mere success code
    // such as S_FALSE would not pass.
    EXPECT_TRUE(FAILED(CopyStream(&liar, other)));
    other->Release();
}

TEST(ReportStreamFunc, Utf8DecodesWithReplacementCharacters)
{
    struct Case {
        std::string bytes;
        int length;
        std::wstring expected;
    };
    // A length of 0 or -1 gives an empty text; -1 does not mean "up to the terminator" as it does
    // in MultiByteToWideChar. The accented case is 2+1+2+1+3 = 9 bytes for five characters. The
    // byte 0xff, which UTF-8 never uses, becomes U+FFFD and the b after it survives; its literal
    // is split because the hex escape would otherwise swallow the b.
    const Case cases[] = {
        {"", 0, L""},
        {"abc", 3, L"abc"},
        {"abc", 0, L""},
        {"abc", -1, L""},
        {"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5", 9, L"\u00e9t\u00e9 \u65e5"},
        {"a\xff"
         "b",
         3,
         L"a\ufffd"
         L"b"},
        {"\xf0\x9f\x98\x80", 4, L"\U0001F600"},
    };
    for (const auto& c : cases) {
        // Old text that must be replaced, even when the result is empty.
        std::wstring text = L"old";
        EXPECT_EQ(S_OK, MultiByteToWideString(c.bytes.data(), c.length, &text));
        EXPECT_EQ(c.expected, text);
    }
}

TEST(COMStream, PassesItsArgumentsThroughAndHoldsAReference)
{
    CSizedStream inner(0);
    {
        CCOMStream stream(&inner);
        EXPECT_EQ(2u, inner.m_refs);
        ULONG written = 99;
        EXPECT_EQ(S_OK, stream.Write("abcdef", 6, &written));
        EXPECT_EQ(6u, written);
        EXPECT_EQ(S_OK, stream.Write("gh", 2, nullptr));
        ULONGLONG position = 99;
        // Eight bytes are written by now, so three back from the end is 8 - 3 = 5.
        EXPECT_EQ(S_OK, stream.Seek(-3, STREAM_SEEK_END, &position));
        EXPECT_EQ(5u, position);
        char buffer[8] = {};
        ULONG read = 99;
        // Eight bytes are asked for and three are left; the short read still succeeds and the
        // count tells how many came.
        EXPECT_EQ(S_OK, stream.Read(buffer, 8, &read));
        EXPECT_EQ(3u, read);
        EXPECT_EQ(std::string("fgh"), std::string(buffer, 3));
        EXPECT_EQ(S_OK, stream.Seek(1, STREAM_SEEK_SET, nullptr));
        EXPECT_EQ(S_OK, stream.Read(buffer, 2, nullptr));
        EXPECT_EQ(std::string("bc"), std::string(buffer, 2));
        // The seek to 1 and the read of two bytes leave the position at 3, and two more make 5.
        // This also shows that the read without a count moved the stream.
        EXPECT_EQ(S_OK, stream.Seek(2, STREAM_SEEK_CUR, &position));
        EXPECT_EQ(5u, position);
    }
    // The adapter gave its reference back when the block ended.
    EXPECT_EQ(1u, inner.m_refs);
    // An adapter without a stream can be built; each call then returns E_POINTER, even a read of
    // zero bytes.
    CCOMStream none(nullptr);
    EXPECT_EQ(E_POINTER, none.Write("a", 1, nullptr));
    EXPECT_EQ(E_POINTER, none.Read(nullptr, 0, nullptr));
    EXPECT_EQ(E_POINTER, none.Seek(0, STREAM_SEEK_SET, nullptr));
}
