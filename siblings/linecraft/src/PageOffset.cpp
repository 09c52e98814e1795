// The page-offset table of a PDF's meta-data text, and the hit source that carries a meta-data file.
#include "Linecraft.h"
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <boost/make_shared.hpp>

namespace LINECRAFT {

namespace {
// Load compares both tags byte for byte, so case matters and nothing may stand before the opening
// or after the closing tag.
const char kOpenTag[] = "<pageoffset>";
const char kCloseTag[] = "</pageoffset>";

// The block is "<pageoffset>", the start of each page's text in page order as decimal numbers apart by
// white space, and "</pageoffset>".
class CConversionPageOffset : public INTERNAL_IFC::IConversionPageOffset {
public:
    // Parses into a local vector and swaps it in at the end, so a block that fails leaves the
    // former table in place. "<pageoffset>0 1200</pageoffset>" gives the starts 0 and 1200; a
    // block with nothing between the tags is valid and gives an empty table.
    HRESULT Load(const CStringA& block) override
    {
        const char* text = block.GetString();
        const size_t open = std::strlen(kOpenTag), close = std::strlen(kCloseTag);
        const size_t length = size_t(block.GetLength());
        // The length test comes first: it keeps the two tags from overlapping and the start of the
        // closing tag from falling before the text.
        if (length < open + close || std::strncmp(text, kOpenTag, open) != 0 ||
            std::strncmp(text + length - close, kCloseTag, close) != 0)
            return E_INVALIDARG;
        std::vector<int64_t> starts;
        const char* p = text + open;
        const char* end = text + length - close;
        while (p < end) {
            // The cast is needed because isspace and isdigit are undefined for negative char
            // values, which bytes above 127 may be.
            if (std::isspace(static_cast<unsigned char>(*p))) {
                ++p;
                continue;
            }
            // strtoll would accept a sign, so the digit test is what rejects "-5" or "+5". It also
            // guarantees that strtoll consumes at least one character, so the loop moves on.
            if (!std::isdigit(static_cast<unsigned char>(*p)))
                return E_INVALIDARG;
            char* after = nullptr;
            // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE
            // would otherwise reject a good number.
            errno = 0;
            const long long value = std::strtoll(p, &after, 10);
            if (errno == ERANGE || after > end)
                return E_INVALIDARG;
            starts.push_back(value);
            p = after;
        }
        m_starts.swap(starts);
        return S_OK;
    }
    // Pages count from 1: with the starts 0 and 1200, page 2 gives 1200. For a page outside the
    // table *start is left untouched, so the caller should set it beforehand.
    void GetPageStart(int page, int64_t* start) override
    {
        if (start && page >= 1 && size_t(page) <= m_starts.size())
            *start = m_starts[size_t(page) - 1];
    }

private:
    std::vector<int64_t> m_starts;
};

class CMetaDataFile : public INTERNAL_IFC::IMetaDataFile {
public:
    explicit CMetaDataFile(const std::wstring& path) : m_path(path) {}
    std::wstring GetPath() override { return m_path; }

private:
    std::wstring m_path;
};

// The hit lines of a result as they are, with the result's meta-data file beside them.
class CMetaDataHitSource : public ITextLineList, public INTERNAL_IFC::IMetaDataSource {
public:
    // lines must not be null, since the forwarding methods use it without a test;
    // CreateMetaDataHitSource sees to that. The list is shared, not copied, so a change made
    // through this object shows in the original list too.
    CMetaDataHitSource(const boost::shared_ptr<ITextLineList>& lines, const std::wstring& metaPath)
        : m_lines(lines),
          m_metaPath(metaPath)
    {
    }
    // No meta-data file is still S_OK with an empty pointer, so callers must test the pointer as
    // well as the result. Each call makes a new file object.
    HRESULT GetMetaDataFile(boost::shared_ptr<INTERNAL_IFC::IMetaDataFile>* file) override
    {
        if (!file)
            return E_POINTER;
        file->reset();
        if (!m_metaPath.empty())
            *file = boost::make_shared<CMetaDataFile>(m_metaPath);
        return S_OK;
    }
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> GetItem() override { return m_lines->GetItem(); }
    int GetCount() override { return m_lines->GetCount(); }
    HRESULT GetAt(LinePtr* line, int index) override { return m_lines->GetAt(line, index); }
    void GetLinesAt(boost::shared_ptr<ITextLineList>* lines, int lineNumber) override
    {
        m_lines->GetLinesAt(lines, lineNumber);
    }
    void Clear() override { m_lines->Clear(); }
    int GetHitCount() override { return m_lines->GetHitCount(); }
    void SetComplete(bool complete) override { m_lines->SetComplete(complete); }
    bool Contains(const LinePtr& line) override { return m_lines->Contains(line); }
    bool HasLine(int lineNumber) override { return m_lines->HasLine(lineNumber); }
    bool IsComplete() override { return m_lines->IsComplete(); }
    void GetNext(LinePtr* next, const LinePtr& line) override { m_lines->GetNext(next, line); }
    void GetPrevious(LinePtr* previous, const LinePtr& line) override { m_lines->GetPrevious(previous, line); }
    void GetFirst(LinePtr* line) override { m_lines->GetFirst(line); }
    void GetLast(LinePtr* line) override { m_lines->GetLast(line); }
    int IndexOf(const LinePtr& line) override { return m_lines->IndexOf(line); }
    void GetLineNumbers(std::vector<int>* numbers) override { m_lines->GetLineNumbers(numbers); }
    void SortByLineNumber() override { m_lines->SortByLineNumber(); }
    void SetNameLine(const LinePtr& line) override { m_lines->SetNameLine(line); }
    bool HasNameLine() override { return m_lines->HasNameLine(); }
    void GetNameLine(LinePtr* line) override { m_lines->GetNameLine(line); }
    void Add(const LinePtr& line) override { m_lines->Add(line); }
    void SetItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) override { m_lines->SetItem(item); }

private:
    boost::shared_ptr<ITextLineList> m_lines;
    std::wstring m_metaPath;
};
} // namespace

HRESULT CreateConversionPageOffset(boost::shared_ptr<INTERNAL_IFC::IConversionPageOffset>* table)
{
    if (!table)
        return E_POINTER;
    table->reset(new CConversionPageOffset());
    return S_OK;
}

boost::shared_ptr<ITextLineList> CreateMetaDataHitSource(const boost::shared_ptr<ITextLineList>& lines,
                                                         const std::wstring& metaPath)
{
    // A null list is replaced by a new empty one, which gives the forwarding methods an object to
    // call.
    return boost::make_shared<CMetaDataHitSource>(lines ? lines : CreateTextLineList(), metaPath);
}

} // namespace LINECRAFT
