// Encoders of report and list texts: the bytes of a text in one of the text formats, and apart from them
// the byte-order mark that a saved file starts with.
#include "Linecraft.h"
#include <climits>
#include <string>
#include "TextEncoding.h"

namespace LINECRAFT {

namespace {

// The kind is the only state and never changes, so one encoder can serve many texts.
class COutputEncoder : public INTERNAL_IFC::IOutputEncoding {
public:
    explicit COutputEncoder(int kind) : m_kind(kind) {}

    int GetKind() override { return m_kind; }

    void GetBOM(std::vector<unsigned char>* bom) override
    {
        if (!bom)
            return;
        const char* mark = Mark();
        // strlen can measure the mark because none of the marks contains a zero byte; a kind
        // without a mark gives an empty vector.
        bom->assign(mark, mark + strlen(mark));
    }

    // A negative length means that text ends at its zero character. bytes is cleared before
    // encoding, so a failed conversion leaves it empty.
    HRESULT Encode(const wchar_t* text, int length, std::vector<unsigned char>* bytes) override
    {
        if (!bytes || (!text && length > 0))
            return E_POINTER;
        bytes->clear();
        if (length < 0)
            length = text ? static_cast<int>(wcslen(text)) : 0;
        std::string encoded;
        HRESULT hr = EncodeText(CString(text, length), m_kind, &encoded);
        if (FAILED(hr))
            return hr;
        // The mark is cut off because GetBOM delivers it separately. This relies on EncodeText
        // putting the same mark in front: for TEXT_UTF8_BOM the first 3 bytes go, for either
        // UTF-16 format the first 2.
        const size_t markLength = strlen(Mark());
        bytes->assign(encoded.begin() + static_cast<std::ptrdiff_t>(markLength), encoded.end());
        return S_OK;
    }

    // Writes the text without a mark, so several texts can follow each other in one stream. An
    // empty text succeeds without touching the stream.
    HRESULT Write(INTERNAL_IFC::IVNStream* stream, const CString& text) override
    {
        if (!stream)
            return E_POINTER;
        std::vector<unsigned char> bytes;
        HRESULT hr = Encode(text.GetString(), text.GetLength(), &bytes);
        if (FAILED(hr) || bytes.empty())
            return hr;
        if (bytes.size() > ULONG_MAX)
            return E_OUTOFMEMORY;
        ULONG written = 0;
        hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        if (FAILED(hr))
            return hr;
        return written == bytes.size() ? S_OK : STG_E_MEDIUMFULL;
    }

    UINT GetCodePage() override
    {
        switch (m_kind) {
        case TEXT_ANSI:
            return ::GetACP();
        case TEXT_UTF16LE:
            return 1200;
        case TEXT_UTF16BE:
            return 1201;
        default:
            return CP_UTF8;
        }
    }

private:
    const char* Mark() const
    {
        switch (m_kind) {
        case TEXT_UTF8_BOM:
            return "\xEF\xBB\xBF";
        case TEXT_UTF16LE:
            return "\xFF\xFE";
        case TEXT_UTF16BE:
            return "\xFE\xFF";
        default:
            return "";
        }
    }

    const int m_kind;
};

} // namespace

boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> CreateOutputEncoder(int kind)
{
    // The bounds are the first and last TextFormat values; a format added after them needs a new
    // bound here and its own cases in Mark and GetCodePage.
    if (kind < TEXT_ANSI || kind > TEXT_UTF16BE)
        return boost::shared_ptr<INTERNAL_IFC::IOutputEncoding>();
    return boost::shared_ptr<INTERNAL_IFC::IOutputEncoding>(new COutputEncoder(kind));
}

} // namespace LINECRAFT
