// The files-with-matching-lines report of 100,000 results with 10 lines each, written as text and as HTML
// into the reports document's kind of stream (a delete-on-release temporary file through CCOMStream), in
// MB/s; beside it the floor: the same bytes written to the same kind of stream in the same pieces. The reports'
// hashes show that a change of the generator left their bytes as they were.
#include <afx.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>

#include "COMStream.h"
#include "Linecraft.h"
#include "ReportStreamFunc.h"
#include "ResultItem.h"
#include "ReportsMgr.h"
#include "Seekwell.h"
#include "TempFileNames.h"

namespace {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;
// Both reports' bytes follow from this count and from kLinesEach, so hashes can be compared only
// between runs that use the same two values.
const int kResults = 100000;
const int kLinesEach = 10;
// The fastest of this many runs counts in each timing. Run 0 also records the bytes that the hash
// and the floor need, so the value must be at least 1.
const int kRuns = 3;

// Archive entries: their lines come from the hit lines they hold, so no file is read.
std::vector<ItemPtr> MakeResults()
{
    std::vector<ItemPtr> items;
    items.reserve(kResults);
    // Held outside the loop so that a hundred items in a row share one container.
    boost::shared_ptr<INTERNAL_IFC::IContainer> archive;
    for (int i = 0; i < kResults; ++i) {
        SEEKWELL::FoundItem found;
        // Item 12345 lies in "archive 123.zip" as "src\module 45\file 12345.cpp".
        found.path = L"C:\\bench\\archive " + std::to_wstring(i / 100) + L".zip";
        found.entry = L"src\\module " + std::to_wstring(i % 100) + L"\\file " + std::to_wstring(i) + L".cpp";
        found.size = 4096 + i;
        found.attributes = FILE_ATTRIBUTE_NORMAL;
        found.hits = kLinesEach;
        // The divisor is the same 100 as in the path above: items 0 to 99 share archive 0 and item
        // 100 starts archive 1. If only one of the two changed, items would sit in a container of
        // another path.
        if (i % 100 == 0)
            archive = boost::make_shared<SEEKWELL::CResultContainer>(found.path, true, nullptr);
        auto item = boost::make_shared<SEEKWELL::CResultItem>(found, archive, nullptr, true);
        boost::shared_ptr<ITextLineList> lines = LINECRAFT::CreateTextLineList();
        for (int n = 1; n <= kLinesEach; ++n) {
            CString text;
            text.Format(L"\tif (needle < limit && value[%d] > 0) return \"needle & co\"; // line %d", n, n * 7);
            lines->Add(LINECRAFT::CreateTextLine(n * 7, -1, text, 0, 0, nullptr));
        }
        // The read timing in main gets this same list back through GetHitSource.
        item->SetHitSource(lines);
        items.push_back(item);
    }
    return items;
}

// The document's stream kind, with every write's size (and, when asked, its bytes) kept.
class CRecordingStream : public INTERNAL_IFC::IVNStream {
public:
    // Sizes are kept on every run, but bytes only with keepBytes, because copying the whole report
    // costs time that belongs to neither the generator nor the stream.
    CRecordingStream(IStream* stream, bool keepBytes) : m_inner(stream), m_keep(keepBytes) {}
    HRESULT Write(const void* data, ULONG count, ULONG* written) override
    {
        // Noted before the inner write, so the entry is the size asked for, whatever the write
        // returns. With keepBytes on, the sizes add up to the length of bytes, which the floor's
        // replay relies on.
        sizes.push_back(count);
        if (m_keep)
            bytes.append(static_cast<const char*>(data), count);
        return m_inner.Write(data, count, written);
    }
    // Reads and seeks pass through unrecorded: bytes holds the writes in the order of the calls,
    // not by their position in the file.
    HRESULT Read(void* data, ULONG count, ULONG* read) override { return m_inner.Read(data, count, read); }
    HRESULT Seek(LONGLONG offset, DWORD origin, ULONGLONG* position) override
    {
        return m_inner.Seek(offset, origin, position);
    }
    std::vector<ULONG> sizes;
    std::string bytes;

private:
    CCOMStream m_inner;
    bool m_keep;
};

// A stream that keeps nothing: the report's making alone.
class CDiscardingStream : public INTERNAL_IFC::IVNStream {
public:
    // Claims the full count as written, so a caller that compares the two goes on as with a real
    // stream.
    HRESULT Write(const void*, ULONG count, ULONG* written) override
    {
        if (written)
            *written = count;
        return S_OK;
    }
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LONGLONG, DWORD, ULONGLONG*) override { return E_NOTIMPL; }
};

// Gives null when either the name or the stream can't be made; the second step is not tried
// without a path. Otherwise the caller holds a reference and must Release it.
IStream* NewTempStream()
{
    CString path;
    IStream* stream = nullptr;
    if (FAILED(CreateTempFileName(&path, nullptr)) || FAILED(CreateTempReportStream(path, &stream)))
        return nullptr;
    return stream;
}

// A steady clock can't jump when the system time is set, so a difference is never negative.
double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    // The starting value is larger than a real time, so the first std::min replaces it. A time
    // that was not measured, as when no temporary stream could be made, stays 1e30 and shows up as
    // a rate of practically zero.
    double reportSeconds = 1e30, floorSeconds = 1e30, makingSeconds = 1e30, oneThreadSeconds = 1e30;
    size_t bytes = 0;
    uint64_t hash = 0;
};

// FNV-1a of the report's bytes: a change of the generator must leave it as it was.
uint64_t Hash(const std::string& bytes)
{
    // Empty input returns this starting value unchanged. The product wraps modulo 2^64, which
    // unsigned arithmetic defines and the hash depends on.
    uint64_t hash = 14695981039346656037ull;
    // Read as unsigned: a signed char of 0x80 or above would be sign-extended before the XOR and
    // give another hash.
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// Works in three stages on the same items: reports into temporary files, of which run 0 leaves its
// bytes and write sizes; reports into a stream that keeps nothing; and those recorded bytes
// written again as the floor. The order matters, since the floor can't run before the recording.
Figures Measure(const std::vector<ItemPtr>& items, int format)
{
    boost::shared_ptr<INTERNAL_IFC::IReportsMgr> mgr;
    SEEKWELL::CreateReportsMgr(nullptr, &mgr);
    std::vector<boost::shared_ptr<IReport>> reports;
    mgr->GetReportList(nullptr, &reports);
    boost::shared_ptr<IReport> report;
    mgr->FindReport(&reports, 2, &report);
    report->SelectStyleAndFormat(1, format);
    boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(3);

    Figures figures;
    std::string bytes;
    std::vector<ULONG> sizes;
    for (int run = 0; run < kRuns; ++run) {
        IStream* stream = NewTempStream();
        if (!stream)
            return figures;
        // Only the first run pays for keeping the bytes, and the best time can come from one of
        // the later runs.
        CRecordingStream recording(stream, run == 0);
        auto start = std::chrono::steady_clock::now();
        HRESULT hr = mgr->Generate(nullptr, items, nullptr, report.get(), 4, &recording, encoder.get(), false, nullptr);
        figures.reportSeconds = std::min(figures.reportSeconds, Seconds(start));
        if (hr != S_OK)
            std::printf("Generate failed: 0x%08lx\n", static_cast<unsigned long>(hr));
        // Taken out here because the recording stream ends with this pass of the loop; the swap
        // moves the bytes without copying them.
        if (run == 0) {
            bytes.swap(recording.bytes);
            sizes = recording.sizes;
        }
        stream->Release();
    }
    figures.bytes = bytes.size();
    figures.hash = Hash(bytes);
    // The making alone, shared among threads as the report is and on one thread.
    SEEKWELL::ReportThreads oneThread;
    // The largest size_t, a minimum that no list of items reaches, so the work is not shared among
    // threads.
    oneThread.minItems = size_t(-1);
    boost::shared_ptr<INTERNAL_IFC::IReportsMgr> oneMgr;
    SEEKWELL::CreateReportsMgr(nullptr, oneThread, &oneMgr);
    for (int run = 0; run < kRuns; ++run) {
        // One stream serves both generators, as it holds no state between them.
        CDiscardingStream discarding;
        auto start = std::chrono::steady_clock::now();
        mgr->Generate(nullptr, items, nullptr, report.get(), 4, &discarding, encoder.get(), false, nullptr);
        figures.makingSeconds = std::min(figures.makingSeconds, Seconds(start));
        // The two ways take turns within a run, so a slow spell of the machine is likely to touch
        // both.
        start = std::chrono::steady_clock::now();
        oneMgr->Generate(nullptr, items, nullptr, report.get(), 4, &discarding, encoder.get(), false, nullptr);
        figures.oneThreadSeconds = std::min(figures.oneThreadSeconds, Seconds(start));
    }
    for (int run = 0; run < kRuns; ++run) {
        IStream* stream = NewTempStream();
        if (!stream)
            return figures;
        CCOMStream target(stream);
        auto start = std::chrono::steady_clock::now();
        size_t at = 0;
        // Replays the generator's pieces one by one. Sizes of 5 and 3 would write from offsets 0
        // and 5 and end at 8, the length of bytes, because both came from the same run.
        for (ULONG size : sizes) {
            ULONG written = 0;
            target.Write(bytes.data() + at, size, &written);
            at += size;
        }
        // Read before Release, as in the report's loop, so that closing and deleting the file
        // count in neither time.
        figures.floorSeconds = std::min(figures.floorSeconds, Seconds(start));
        stream->Release();
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // No benchmark is registered with the library: the timing is done by hand, and only its setup
    // and DoNotOptimize are used.
    benchmark::Initialize(&argc, argv);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<ItemPtr> items = MakeResults();
    // What reading the items through their interfaces costs alone, read as the generator reads them: their paths,
    // and their hit lines' numbers and texts lent by the list (one hold of its lock, no copies); a floor of its
    // own under any report of them.
    struct CLineCounter : INTERNAL_IFC::ITextLineViewReader {
        // Adds up the length, the number and the first character of each line, so that the fields
        // are really read. The sum has no meaning of its own; a null text adds 0 for its
        // character.
        void ReadLines(const INTERNAL_IFC::CTextLineView* lines, size_t count) override
        {
            for (size_t i = 0; i < count; ++i)
                chars += size_t(lines[i].length + lines[i].lineNumber) + (lines[i].text ? lines[i].text[0] : 0);
        }
        size_t chars = 0;
    };
    double readSeconds = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        CLineCounter counter;
        // Declared outside the loop over the items so that their storage can be used again from
        // one item to the next.
        std::vector<INTERNAL_IFC::CTextLineView> views;
        std::wstring path;
        for (const auto& item : items) {
            // The cast is unchecked; it holds because MakeResults puts nothing but CResultItem
            // objects into the list.
            auto* own = static_cast<SEEKWELL::CResultItem*>(item.get());
            own->FullPath(&path);
            counter.chars += path.size();
            boost::shared_ptr<ITextLineList> hits = own->GetHitSource();
            dynamic_cast<INTERNAL_IFC::ITextLineListViews*>(hits.get())->ReadLineViews(&views, &counter);
        }
        readSeconds = std::min(readSeconds, Seconds(start));
        // Makes the sum count as used; otherwise the compiler could drop the work being timed.
        benchmark::DoNotOptimize(counter.chars);
    }
    Figures text = Measure(items, IReportFormat::FORMAT_TEXT);
    Figures html = Measure(items, IReportFormat::FORMAT_HTML);
    // MB means a million bytes: 50,000,000 bytes in 0.25 s is 200 MB/s.
    auto rate = [](const Figures& f, double seconds) { return f.bytes / 1e6 / seconds; };
    std::printf("Files with matching lines, %d results of %d lines, best of %d:\n", kResults, kLinesEach, kRuns);
    // The factor in brackets is the report's time over the floor's, so 1.00x would mean that
    // making the report costs nothing beyond writing it.
    std::printf("  text: %.1f MB in %.3f s = %.1f MB/s; floor %.1f MB/s (%.2fx)\n", text.bytes / 1e6,
                text.reportSeconds, rate(text, text.reportSeconds), rate(text, text.floorSeconds),
                text.reportSeconds / text.floorSeconds);
    std::printf("  html: %.1f MB in %.3f s = %.1f MB/s; floor %.1f MB/s (%.2fx, goal at most 2.0)\n", html.bytes / 1e6,
                html.reportSeconds, rate(html, html.reportSeconds), rate(html, html.floorSeconds),
                html.reportSeconds / html.floorSeconds);
    std::printf("  made into a stream that keeps nothing: text %.3f s, html %.3f s; on one thread %.3f s, %.3f s\n",
                text.makingSeconds, html.makingSeconds, text.oneThreadSeconds, html.oneThreadSeconds);
    std::printf("  hashes: text %zu bytes %016llx, html %zu bytes %016llx\n", text.bytes,
                static_cast<unsigned long long>(text.hash), html.bytes, static_cast<unsigned long long>(html.hash));
    std::printf("  reading the items alone: %.3f s, %.2fx the HTML floor's time\n", readSeconds,
                readSeconds / html.floorSeconds);
    // From here on one figure a line, as name, value and unit.
    std::printf("RESULT reports.text_mb_s %.1f MB/s\n", rate(text, text.reportSeconds));
    std::printf("RESULT reports.text_floor_mb_s %.1f MB/s\n", rate(text, text.floorSeconds));
    std::printf("RESULT reports.html_mb_s %.1f MB/s\n", rate(html, html.reportSeconds));
    std::printf("RESULT reports.html_floor_mb_s %.1f MB/s\n", rate(html, html.floorSeconds));
    std::printf("RESULT reports.html_vs_floor %.2f x\n", html.reportSeconds / html.floorSeconds);
    std::printf("RESULT reports.items_read_vs_floor %.2f x\n", readSeconds / html.floorSeconds);
    CoUninitialize();
    benchmark::Shutdown();
    return 0;
}
