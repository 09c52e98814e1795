/*
 * Supplies the file viewer with the item to show. CViewerItem reads one file and makes its text,
 * display text, line count and hit lines, or a notice saying why not; CViewerApp decides which
 * item is current. A small file is read at once, a larger one by a worker thread behind a loading
 * notice, and the finished job is posted back to a message-only window. A job is in m_job while it
 * is wanted and in m_retired after it was stopped. Workers write only into their own job, and the
 * lists of jobs are changed on the window's thread.
 */
#include "ViewerApp.h"
#include <algorithm>
#include <boost/make_shared.hpp>
#include <cstring>
#include "Seekwell.h"
#include "TextDecoding.h"
#include "FileSearch.h"
#include "LocationSpec.h"
#include "ViewerDisplayText.h"

namespace HOST {

namespace {
const UINT WM_APP_VIEWER_ITEM_LOADED = WM_APP + 61;
const UINT WM_APP_VIEWER_LOAD_ESCAPE = WM_APP + 62;
const wchar_t LOAD_WINDOW_CLASS[] = L"VantrelViewerLoad";
// The application whose load Escape stops (one viewer loads at a time on the UI thread).
CViewerApp* g_loadingApp = nullptr;

// A comma goes before a digit when the count of digits from it to the end is a multiple of three:
// 1234567 gets one at i = 1 and one at i = 4, giving 1,234,567.
std::wstring Grouped(uint64_t value)
{
    std::wstring digits = std::to_wstring(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

// 1572864 bytes read as 1.5 MB, while 1048575, one below the limit, read as 1,048,575 bytes.
CString SizeText(uint64_t bytes)
{
    CString text;
    if (bytes >= (1u << 20))
        text.Format(L"%.1f MB", double(bytes) / double(1u << 20));
    else
        text.Format(L"%s bytes", Grouped(bytes).c_str());
    return text;
}

// A null flag stands for a load that cannot be stopped, as when a file is read at once on the
// calling thread.
bool Cancelled(const volatile LONG* cancelled)
{
    return cancelled && *cancelled != 0;
}

// The hit lines of the search that found the item, found in its text once.
boost::shared_ptr<ITextLineList> FindHitLines(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item,
                                              const CString& text)
{
    auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(item.get());
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> resultMgr;
    boost::shared_ptr<INTERNAL_IFC::IContentSearcher> searcher;
    boost::shared_ptr<ITextLineList> lines;
    // An item that was not searched by content, or that has its hit source already, gives null
    // lines, as a failure does; the callers take null as nothing to hand on.
    if (!file || !file->IsContentSearched() || file->GetHitSource() || FAILED(file->GetResultMgr(&resultMgr)) ||
        !resultMgr || FAILED(resultMgr->CreateContentSearcher(&searcher)) || !searcher)
        return lines;
    if (FAILED(searcher->SearchText(text, &lines)))
        lines.reset();
    return lines;
}

// UTF-8 to UTF-16, eight ASCII bytes at a time where it can. Bytes that are not UTF-8 give some units (never
// more than one a byte) and are found by the layout check, which drops the text.
// Returns the end of what was written at out.
wchar_t* DecodeUtf8Part(const char* data, size_t size, wchar_t* out)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    wchar_t* o = out;
    while (p < end) {
        // The last seven bytes or fewer go one character at a time, since the copy below would
        // read past the end.
        if (end - p >= 8) {
            uint64_t eight;
            memcpy(&eight, p, 8);
            // The mask tests the top bit of all eight bytes at once. It is clear only in ASCII
            // bytes, whose value is also their UTF-16 unit.
            if ((eight & 0x8080808080808080ull) == 0) {
                for (int i = 0; i < 8; ++i)
                    o[i] = wchar_t(p[i]);
                o += 8;
                p += 8;
                continue;
            }
        }
        // The lead byte gives the length of the sequence, and left keeps the reads inside this
        // part. C3 A9 becomes (3 << 6) | 0x29 = E9. A lead byte whose sequence would run past the
        // end gives U+FFFD and uses up one byte.
        const unsigned b = *p;
        const ptrdiff_t left = end - p;
        if (b < 0x80) {
            *o++ = wchar_t(b);
            ++p;
        } else if (b < 0xE0 && left >= 2) {
            *o++ = wchar_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (b < 0xF0 && left >= 3) {
            *o++ = wchar_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else if (left >= 4) {
            // Four bytes make a surrogate pair. F0 9F 98 80 gives c = 1F600 and v = F600, so the
            // units are D800 + 3D = D83D and DC00 + 200 = DE00. The test for 10000 keeps v from
            // wrapping around on malformed input.
            const unsigned c = ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            const unsigned v = c >= 0x10000 ? c - 0x10000 : 0;
            *o++ = wchar_t(0xD800 + ((v >> 10) & 0x3FF));
            *o++ = wchar_t(0xDC00 + (v & 0x3FF));
            p += 4;
        } else {
            *o++ = wchar_t(0xFFFD);
            ++p;
        }
    }
    return o;
}

// Large texts are decoded in parts on several threads, each into its own place (a part gives no more units
// than it has bytes), then the parts are moved together.
void DecodeUtf8(const char* data, size_t size, CString& text)
{
    // One unit for each byte is the most that can come out, so the buffer is large enough before
    // anything is decoded. size must fit an int; the caller's bytes are bounded by kSizeLimit.
    wchar_t* out = text.GetBufferSetLength(int(size));
    // Below 16 MB there is one part and no thread is started. hardware_concurrency may return 0,
    // which the max turns into one part.
    const size_t parts =
        size < (16u << 20) ? 1 : std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<size_t> starts(parts + 1, size);
    starts[0] = 0;
    for (size_t k = 1; k < parts; ++k) {
        size_t at = size / parts * k;
        // A part starts at the start of a character.
        while (at < size && (static_cast<unsigned char>(data[at]) & 0xC0) == 0x80)
            ++at;
        // A long run of continuation bytes can carry an earlier start past this one. The max keeps
        // the starts in order, and the part between two equal starts is empty.
        starts[k] = std::max(at, starts[k - 1]);
    }
    std::vector<wchar_t*> ends(parts);
    std::vector<std::thread> workers;
    for (size_t k = 1; k < parts; ++k)
        workers.emplace_back(
            [&, k]() { ends[k] = DecodeUtf8Part(data + starts[k], starts[k + 1] - starts[k], out + starts[k]); });
    // The first part is decoded on this thread while the workers do the others; all must have
    // ended before the parts are moved.
    ends[0] = DecodeUtf8Part(data, starts[1], out);
    for (auto& worker : workers)
        worker.join();
    // A part with multi-byte characters leaves a gap behind its units. If parts start at 0 and 100
    // and the first gives 90 units, the second moves from 100 to 90. Going upwards, a move cannot
    // overwrite a part that is still to be moved; the old and new places of one part may overlap,
    // hence memmove.
    wchar_t* end = ends[0];
    for (size_t k = 1; k < parts; ++k) {
        const size_t units = size_t(ends[k] - (out + starts[k]));
        if (end != out + starts[k])
            memmove(end, out + starts[k], units * sizeof(wchar_t));
        end += units;
    }
    text.ReleaseBufferSetLength(int(end - out));
}

// A file's bytes: a large file as a read-only view of it (no copy made, the decoders read the system's cache
// straight), a small one read into memory.
class CFileBytes {
public:
    CFileBytes() = default;
    // Not copyable, since two objects would unmap the same view and close the same handle.
    CFileBytes(const CFileBytes&) = delete;
    CFileBytes& operator=(const CFileBytes&) = delete;
    ~CFileBytes()
    {
        if (m_view)
            UnmapViewOfFile(m_view);
        if (m_mapping)
            CloseHandle(m_mapping);
    }
    bool Open(const CString& path, uint64_t limit)
    {
        HANDLE file = CreateFileW(SEEKWELL::ToLongPath((LPCWSTR)path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        LARGE_INTEGER size = {};
        const bool fits = GetFileSizeEx(file, &size) && uint64_t(size.QuadPart) <= limit;
        // From 16 MB up the file is mapped. When the mapping or the view fails, m_view stays null
        // and the file is read into memory below, like a small one.
        if (fits && size.QuadPart >= (16 << 20)) {
            m_mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
            m_view = m_mapping ? MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        }
        // The file's handle is no longer needed: a mapping keeps the file open by itself.
        CloseHandle(file);
        if (!fits)
            return false;
        if (m_view) {
            m_data = static_cast<const uint8_t*>(m_view);
            m_size = size_t(size.QuadPart);
            return true;
        }
        if (!SEEKWELL::ReadWholeFile((LPCWSTR)path, m_bytes, limit))
            return false;
        m_data = m_bytes.data();
        m_size = m_bytes.size();
        return true;
    }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    uint8_t operator[](size_t at) const { return m_data[at]; }

private:
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
    std::vector<uint8_t> m_bytes;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// Size and time of last writing, by which IsStale notices a change; false when the file's
// attributes cannot be read.
bool FileStamp(const CString& path, uint64_t& size, FILETIME& written)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExW(SEEKWELL::ToLongPath((LPCWSTR)path).c_str(), GetFileExInfoStandard, &data))
        return false;
    size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    written = data.ftLastWriteTime;
    return true;
}

// The file or archive entry is read straight from disk (not an extracted copy).
bool IsPlainFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    auto container = item ? item->GetContainer() : nullptr;
    return container && container->GetArchivePath().IsEmpty();
}

CString ItemName(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    return attributes ? attributes->GetName() : CString();
}
} // namespace

boost::shared_ptr<CViewerItem> CViewerItem::MakeNotice(const CString& text,
                                                       const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    boost::shared_ptr<CViewerItem> notice(new CViewerItem());
    notice->m_item = item;
    notice->SetNotice(text);
    return notice;
}

// The notice takes the place of the file's text, so the viewer shows it the same way; it counts no
// lines.
void CViewerItem::SetNotice(const CString& text)
{
    m_notice = true;
    m_text = text;
    m_display = VIEWER_TEXT::MakeDisplayText(text.GetString(), size_t(text.GetLength()));
    m_lines = 0;
}

// Runs on the caller's thread with a null flag, or on a load's worker with the job's flag. A step
// that fails leaves a notice as the item's content and returns, so the caller learns of it from
// the item alone.
CViewerItem::CViewerItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, const volatile LONG* cancelled)
    : m_item(item)
{
    auto* tokenizable = dynamic_cast<INTERNAL_IFC::ITokenizableItem*>(item.get());
    boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
    // A reference to the member, so that the access obtained here is held for as long as the item.
    boost::shared_ptr<IAccessToken>& access = m_access;
    if (!tokenizable || FAILED(tokenizable->CreateToken(&token, nullptr, nullptr)) || !token ||
        FAILED(token->GetAccess(&access))) {
        SetNotice(L"The item could not be opened.");
        return;
    }
    m_path = access->GetPath();
    if (m_path.Right(4).CompareNoCase(L".pdf") == 0) {
        SetNotice(L"The viewer cannot show PDF files yet.");
        return;
    }
    uint64_t size = 0;
    FILETIME written = {};
    if (!FileStamp(m_path, size, written)) {
        SetNotice(L"The file is no longer there: it was deleted or moved.\r\n\r\n" + m_path);
        return;
    }
    // Tested before any byte is read. Open gets the same limit again, because the file may have
    // grown since.
    if (size > kSizeLimit) {
        CString text;
        text.Format(L"The file is too large to show: %s bytes. The viewer shows files up to %s bytes (256 MB).",
                    Grouped(size).c_str(), Grouped(kSizeLimit).c_str());
        SetNotice(text);
        return;
    }
    // Without a stamp IsStale answers false, so an item from an archive is not read again on its
    // own.
    if (IsPlainFile(item)) {
        m_stamped = true;
        m_size = size;
        m_written = written;
    }
    CFileBytes bytes;
    // A load stopped by now leaves the same way; its notice is not shown, as OnLoaded drops the
    // item of a retired job.
    if (Cancelled(cancelled) || !bytes.Open(m_path, kSizeLimit)) {
        SetNotice(L"The file could not be read.");
        return;
    }
    // Most texts are UTF-8: their UTF-16 text and its hits are made on one thread while this one checks the
    // bytes and makes the editor's text and the line count; the guess is dropped when the bytes are not UTF-8.
    const bool bom = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    const char* utf8Bytes = reinterpret_cast<const char*>(bytes.data()) + (bom ? 3 : 0);
    const size_t utf8Size = bytes.size() - (bom ? 3 : 0);
    // Tells the decoding thread that its text will be dropped, so that it can spare the search for
    // hits.
    volatile LONG notUtf8 = 0;
    std::thread decode([&]() {
        DecodeUtf8(utf8Bytes, utf8Size, m_text);
        if (!Cancelled(cancelled) && !notUtf8)
            m_hitLines = FindHitLines(item, m_text);
    });
    const SEEKWELL::TextLayout layout = SEEKWELL::DetectTextLayout(bytes.data(), bytes.size());
    const bool utf8 =
        layout.encoding == SEEKWELL::TextEncoding::Utf8 || layout.encoding == SEEKWELL::TextEncoding::Utf8Bom;
    if (utf8) {
        // Until the join the other thread owns m_text and m_hitLines, and this one m_display and
        // m_lines; neither may touch the other's.
        m_display = VIEWER_TEXT::MakeDisplayTextUtf8(utf8Bytes, utf8Size, cancelled, &m_lines);
        decode.join();
    } else {
        // The flag is set before the join, which may then be shorter. Only after the join may
        // m_text and m_hitLines be emptied here.
        InterlockedExchange(&notUtf8, 1);
        decode.join();
        m_text.Empty();
        m_hitLines.reset();
        if (layout.encoding == SEEKWELL::TextEncoding::Binary) {
            SetNotice(L"The file is binary: it holds no text to show.");
            return;
        }
        const std::wstring text = SEEKWELL::DecodeText(bytes.data(), bytes.size(), layout);
        m_text = CString(text.c_str(), int(text.size()));
        // m_text is complete now and both threads only read it, so the hits and the display text
        // can be made side by side.
        std::thread hits([&]() { m_hitLines = FindHitLines(item, m_text); });
        m_display = VIEWER_TEXT::MakeDisplayText(m_text.GetString(), size_t(m_text.GetLength()), cancelled);
        const wchar_t* chars = m_text.GetString();
        const int length = m_text.GetLength();
        // Counts the first line and then each line end, with CR LF counted once, at its LF:
        // "a\r\nb\rc" gives 3.
        m_lines = 1;
        for (int i = 0; i < length; ++i)
            if (chars[i] == L'\n' || (chars[i] == L'\r' && (i + 1 >= length || chars[i + 1] != L'\n')))
                ++m_lines;
        hits.join();
    }
    // Whatever a stopped load had made is replaced by an empty notice.
    if (Cancelled(cancelled)) {
        SetNotice(L"");
        return;
    }
    // On a worker the lines stay in m_hitLines until OnLoaded hands them over on the window's
    // thread.
    if (!cancelled)
        GiveHitLines();
}

// An item that got a hit source in the meantime keeps it. The lines are let go either way, so a
// second call does nothing.
void CViewerItem::GiveHitLines()
{
    auto* file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(m_item.get());
    if (file && m_hitLines && !file->GetHitSource())
        file->SetHitSource(m_hitLines);
    m_hitLines.reset();
}

// A file whose attributes cannot be read any more counts as changed; reading it again then puts up
// the notice that it is gone.
bool CViewerItem::IsStale() const
{
    if (!m_stamped)
        return false;
    uint64_t size = 0;
    FILETIME written = {};
    if (!FileStamp(m_path, size, written))
        return true;
    return size != m_size || CompareFileTime(&written, &m_written) != 0;
}

// Shared by the window's thread and the worker. The worker writes result before it posts its
// message, and OnLoaded reads it after joining. Both the thread and the message hold a bare
// pointer, so the job must outlive them.
struct CViewerApp::CLoadJob {
    boost::shared_ptr<INTERNAL_IFC::IContainerItem> item;
    volatile LONG cancelled = 0;
    boost::shared_ptr<CViewerItem> result;
    std::thread worker;
};

CViewerApp::CViewerApp(HWND mainWindow, const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                       const boost::shared_ptr<CHostDocument>& document)
    : m_main(mainWindow),
      m_config(config),
      m_document(document)
{
    // The class stays registered, so a further viewer's registration fails and its window uses the
    // class already there.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = LOAD_WINDOW_CLASS;
    RegisterClassW(&wc);
    // A message-only window: what the workers post to it is handled on the thread that made the
    // viewer.
    m_window = CreateWindowExW(0, LOAD_WINDOW_CLASS, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, LONG_PTR(this));
}

CViewerApp::~CViewerApp()
{
    // The current load is stopped and moved among the retired ones, so the loops below wait for
    // every thread still running.
    RetireJob();
    for (auto& releaser : m_releasers)
        releaser.worker.join();
    for (auto& job : m_retired)
        if (job->worker.joinable())
            job->worker.join();
    // Destroyed after the joins, since a worker posts to this window as its last step.
    if (m_window)
        DestroyWindow(m_window);
}

void CViewerApp::UpdateHitStatus(int secondaryHits, int primaryHits, int shownHits, bool)
{
    m_hits[0] = secondaryHits;
    m_hits[1] = primaryHits;
    m_hits[2] = shownHits;
}

void CViewerApp::OpenAtLine(int, const CString& path, int line)
{
    m_openedLine = line;
    boost::shared_ptr<INTERNAL_IFC::IExternalEditorMgr> editor;
    if (SUCCEEDED(ODDMENTS::CreateExternalEditorMgr(m_config, &editor)) && editor->HasEditor())
        editor->OpenAtLine(path, line);
}

boost::shared_ptr<IFileViewerItem> CViewerApp::GetCurrentItem()
{
    auto* item = dynamic_cast<CViewerItem*>(m_current.get());
    // A file changed on disk is read again when the viewer asks for it. This is left out during a
    // load, and after ShowNotice or CancelLoad, which empty m_shownResult.
    if (item && !m_job && m_shownResult && item->IsStale()) {
        // Read again; the caller is reloading already, so the viewer is not told.
        auto result = m_shownResult;
        const auto reload = onReload;
        onReload = nullptr;
        // result is a copy because ChangeOpenFile takes a reference and assigns m_shownResult
        // itself. A file that has grown large only starts loading here, and the loading notice
        // becomes the current item.
        ChangeOpenFile(result);
        onReload = reload;
    }
    return m_current;
}

boost::shared_ptr<ISearchTermMgr> CViewerApp::GetSearchTermMgr()
{
    boost::shared_ptr<ISearchTermMgr> terms;
    if (m_document)
        m_document->GetSearchTermMgr(&terms);
    return terms;
}

bool CViewerApp::GetWordWrap()
{
    return m_config && m_config->GetBool(L"Options", L"ViewerWordWrap", false);
}

void CViewerApp::SetWordWrap(bool wrap)
{
    if (m_config)
        m_config->SetBool(L"Options", L"ViewerWordWrap", wrap);
}

void CViewerApp::Show(const boost::shared_ptr<IFileViewerItem>& item)
{
    // The viewer lets go of the last item while it reloads; this reference keeps it until a thread frees it.
    boost::shared_ptr<IFileViewerItem> previous = m_current;
    // Set before Reload, so that a viewer asking back from onReload gets the new item.
    m_current = item;
    Reload();
    ReleaseLater(previous);
}

void CViewerApp::ReleaseLater(boost::shared_ptr<IFileViewerItem> item)
{
    // Threads that have finished are collected at each call; done is set at the end of their work,
    // so the join hardly waits.
    for (auto it = m_releasers.begin(); it != m_releasers.end();)
        if (it->done->load()) {
            it->worker.join();
            it = m_releasers.erase(it);
        } else {
            ++it;
        }
    // Only a large text is worth a thread: freeing a hundred megabytes takes tens of milliseconds.
    if (!item || item.use_count() > 1 || item->GetText().GetLength() < (1 << 20))
        return;
    // From here item is the last reference, so the reset on the thread is what frees the text. The
    // flag is shared, not a plain member, because the releaser moves into and within the vector
    // while its thread runs.
    CReleaser releaser;
    releaser.done = std::make_shared<std::atomic<bool>>(false);
    releaser.worker = std::thread([held = std::move(item), done = releaser.done]() mutable {
        held.reset();
        *done = true;
    });
    m_releasers.push_back(std::move(releaser));
}

void CViewerApp::Reload()
{
    if (onReload)
        onReload();
}

// A load still running is stopped first, so its result cannot replace the newly chosen item. The
// item may become current before this returns, or a loading notice may stand in for it.
HRESULT CViewerApp::ChangeOpenFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    if (!item)
        return E_INVALIDARG;
    RetireJob();
    m_shownResult = item;
    m_noticeText.Empty();
    auto* shown = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    m_shownPath = shown ? shown->GetFullPath() : CString();
    // The size on disk now (a file may have grown since it was found), else the size the search saw.
    uint64_t size = 0;
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    FILETIME written = {};
    if (!(IsPlainFile(item) && attributes && FileStamp(attributes->GetFullPath(), size, written))) {
        auto container = item->GetContainer();
        // A plain file that could not be stamped gets size 0, so it goes to the constructor at
        // once, which puts up the notice that it is gone. An archive entry uses the size the
        // search saw.
        const bool entry = container && !container->GetArchivePath().IsEmpty();
        size = entry && attributes ? attributes->GetSize() : 0;
    }
    // A file over the limit takes the direct way too: the constructor refuses it by its size
    // without reading it, so no thread is needed.
    if (size <= m_readAtOnce || size > CViewerItem::kSizeLimit) {
        Show(boost::make_shared<CViewerItem>(item));
        return S_OK;
    }
    StartLoad(item, size);
    return S_OK;
}

void CViewerApp::StartLoad(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, uint64_t size)
{
    CString text;
    text.Format(L"Loading %s (%s)...\r\n\r\nPress Escape to stop.", (LPCWSTR)ItemName(item), (LPCWSTR)SizeText(size));
    const boost::shared_ptr<CViewerItem> notice = CViewerItem::MakeNotice(text, item);
    m_job.reset(new CLoadJob());
    m_job->item = item;
    // The thread gets the job's address and copies of the two handles, and does not touch the
    // viewer. Moving m_job to m_retired moves the pointer only, so the address stays good.
    CLoadJob* job = m_job.get();
    const HWND window = m_window;
    const HANDLE gate = m_gate;
    job->worker = std::thread([job, window, gate]() {
        // A gate, when there is one, holds the load back for ten seconds at most; the load goes on
        // whether or not it was opened.
        if (gate)
            WaitForSingleObject(gate, 10000);
        job->result.reset(new CViewerItem(job->item, &job->cancelled));
        PostMessageW(window, WM_APP_VIEWER_ITEM_LOADED, 0, LPARAM(job));
    });
    g_loadingApp = this;
    // Hooks the keys of this thread only, and only for the time of a load: RetireJob takes the
    // hook off.
    if (!m_hook)
        m_hook = SetWindowsHookExW(WH_KEYBOARD, KeyboardHook, nullptr, GetCurrentThreadId());
    // Shown after m_job is set, so a viewer asking for the current item from its reload finds a
    // load running and does not start another read.
    Show(notice);
}

// Stops the load without waiting for it. The thread may still be writing into the job, so the job
// is kept in m_retired until its message reaches OnLoaded or the destructor joins it. m_job is
// null afterwards.
void CViewerApp::RetireJob()
{
    if (m_hook) {
        UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
    }
    if (g_loadingApp == this)
        g_loadingApp = nullptr;
    if (m_job) {
        InterlockedExchange(&m_job->cancelled, 1);
        m_retired.push_back(std::move(m_job));
    }
}

void CViewerApp::OnLoaded(CLoadJob* job)
{
    // Joined for current and stopped loads alike: destroying a std::thread that is still joinable
    // ends the program. The wait is short, as posting the message was the thread's last step.
    if (job->worker.joinable())
        job->worker.join();
    if (job != m_job.get()) {
        // A stopped load: its thread is done, so it goes.
        for (auto it = m_retired.begin(); it != m_retired.end(); ++it)
            if (it->get() == job) {
                ReleaseLater(job->result);
                m_retired.erase(it);
                break;
            }
        return;
    }
    boost::shared_ptr<CViewerItem> loaded = job->result;
    RetireJob();
    // RetireJob has just put this job at the back, so this removes exactly that one; its item
    // lives on in loaded.
    m_retired.pop_back();
    // Handed over before Show, so that the hits are in place when the viewer reloads.
    loaded->GiveHitLines();
    Show(loaded);
}

bool CViewerApp::CancelLoad()
{
    if (!m_job)
        return false;
    // Copied first, because RetireJob leaves m_job null.
    const auto item = m_job->item;
    RetireJob();
    // Emptied so that ShowSelection takes the same result for a new one and loads it again.
    m_shownResult.reset();
    Show(CViewerItem::MakeNotice(
        L"Showing " + ItemName(item) + L" was stopped.\r\n\r\nSelect the result again to show it.", item));
    return true;
}

void CViewerApp::ShowNotice(const CString& text)
{
    RetireJob();
    m_shownResult.reset();
    // Remembered so that ShowSelection does not put up the same reason again at each change of
    // selection.
    m_noticeText = text;
    Show(CViewerItem::MakeNotice(text));
}

void CViewerApp::ShowSelection(INTERNAL_RESULT_LIST::IResultList* selected, const CString& whyNone)
{
    // Of several selected results the first is shown; an empty or null list gives the notice
    // whyNone.
    INTERNAL_RESULT_LIST::ItemPtr item = selected && selected->GetCount() > 0 ? selected->GetItem(0) : nullptr;
    if (!item) {
        if (m_shownResult || m_job || m_noticeText != whyNone || !m_current)
            ShowNotice(whyNone);
        return;
    }
    auto* attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(item.get());
    // The same item object is loaded again when its path differs from the one it was shown with.
    if (item != m_shownResult || (attributes && attributes->GetFullPath() != m_shownPath))
        static_cast<void>(ChangeOpenFile(item));
}

LRESULT CALLBACK CViewerApp::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // lParam is the job's address. OnLoaded compares it with m_job to tell a wanted load from a
    // stopped one.
    if (message == WM_APP_VIEWER_ITEM_LOADED) {
        if (auto* app = reinterpret_cast<CViewerApp*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            app->OnLoaded(reinterpret_cast<CLoadJob*>(lParam));
        return 0;
    }
    // The load may have ended between the key and this message; CancelLoad then finds no job and
    // does nothing.
    if (message == WM_APP_VIEWER_LOAD_ESCAPE) {
        if (auto* app = reinterpret_cast<CViewerApp*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            app->CancelLoad();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CViewerApp::KeyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Escape, pressed (not released) while a result is loading, stops the load and goes no further.
    const bool pressed = (lParam & (1u << 31)) == 0;
    // Other codes than HC_ACTION are passed on, so a key that is only peeked at in the queue does
    // not count as a press.
    if (code == HC_ACTION && wParam == VK_ESCAPE && pressed && g_loadingApp && g_loadingApp->IsLoading()) {
        // Stopped from the window's own queue, not inside the hook.
        PostMessageW(g_loadingApp->m_window, WM_APP_VIEWER_LOAD_ESCAPE, 0, 0);
        // A non-zero result keeps the key from reaching the window it was meant for.
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CViewerApp::OpenItemAtLine(const boost::shared_ptr<IFileViewerItem>& item, int line)
{
    if (item)
        OpenAtLine(0, item->GetPath(), line);
}

} // namespace HOST
