/*
 * Gives items cells in an image list: a stock icon at once, better images later from background
 * agents. RequestImage answers with a cell index and sends a request through a network: an agent
 * for a quick icon, then a chain of extraction agents, each passing on what it could not handle.
 * Results are drawn into cell bitmaps on those threads and queued; a message-only window brings
 * them to the thread that made it, where CommitImages places and announces them. m_lock guards the
 * size, records, cells and queue. Until Initialise has run, RequestImage answers -1.
 */
#include "PreviewImageList.h"

#include <atlimage.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <thumbcache.h>
#include <algorithm>
#include <atomic>
// GDI+'s headers expect min and max as names.
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>
#include <boost/make_shared.hpp>
#include <BCGCBProInc.h>
#include "AppImageList.h"
#include "AppMessages.h"
#include "ErrorReport.h"
#include "Seekwell.h"
#include "TextHelpers.h"
#include "VNCritSecLock.h"
#include "shellfunc.h"

namespace {

// Atomic because a request is created on the caller's thread but destroyed on whichever thread
// drops the last reference.
std::atomic<long> g_liveRequests{0};

const UINT kCommitMessage = WM_USER + 1;
const wchar_t kSinkClass[] = L"PanekitPreviewImageSink";
// The toolchain's import library lacks this interface id.
const IID kThumbnailProviderId = {0xe357fccd, 0xa995, 0x4576, {0xb0, 0x1f, 0x23, 0x46, 0x30, 0x15, 0x4e, 0x96}};

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}

// Keeps GDI+ started while the list lives.
boost::shared_ptr<void> StartGdiPlus()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return boost::shared_ptr<void>();
    // The token itself is stored as the pointer, so releasing the last reference shuts GDI+ down.
    // After a failed start the result is empty and the next Initialise tries again.
    return boost::shared_ptr<void>(reinterpret_cast<void*>(token),
                                   [](void* t) { Gdiplus::GdiplusShutdown(reinterpret_cast<ULONG_PTR>(t)); });
}

HMODULE ThisModule()
{
    HMODULE module = nullptr;
    // Looking the module up by an address inside it finds the right one whether this code sits in
    // a program or a library; the unchanged count means that no FreeLibrary is owed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

LRESULT CALLBACK SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCommitMessage) {
        // The user data is zero until CreateSink has set it and again once the destructor has
        // cleared it; a commit message at such a time does nothing.
        if (auto* list = reinterpret_cast<CPreviewImageList*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            list->CommitImages();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The text after the last "." that follows the last "\", lower-cased.
CString NameExtension(const CString& name)
{
    int dot = name.ReverseFind(L'.');
    // A dot in a folder name does not count: in "C:\a.b\readme" the last dot is at 4 and the last
    // backslash at 6, so the result is empty. A name without a dot gives the same.
    if (dot < 0 || dot < name.ReverseFind(L'\\'))
        return CString();
    CString ext = name.Mid(dot + 1);
    ext.MakeLower();
    return ext;
}

UINT ImageListFlags()
{
    const int depth = GetScreenColorDepth();
    if (depth >= 32)
        return ILC_COLOR32 | ILC_MASK;
    if (depth >= 24)
        return ILC_COLOR24 | ILC_MASK;
    if (depth >= 16)
        return ILC_COLOR16 | ILC_MASK;
    return ILC_COLOR8 | ILC_MASK;
}

} // namespace

// ---- request ------------------------------------------------------------------------------------------------

CPreviewExtractData::CPreviewExtractData(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int cx, int cy,
                                         HWND notify)
    : m_cx(cx),
      m_cy(cy),
      m_notifyWindow(notify),
      m_item(item)
{
    ++g_liveRequests;
}

CPreviewExtractData::~CPreviewExtractData()
{
    if (m_parentFolder)
        m_parentFolder->Release();
    if (m_childId)
        ILFree(m_childId);
    FreeResult();
    --g_liveRequests;
}

// The handles are cleared as they are deleted, so the destructor may call this again after
// OnQuickIcon has done so. The shell data stays, for the next agents to use.
void CPreviewExtractData::FreeResult()
{
    if (m_icon)
        DestroyIcon(m_icon);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_icon = nullptr;
    m_bitmap = nullptr;
}

long CPreviewExtractData::GetLiveCount()
{
    return g_liveRequests.load();
}

// ---- agent --------------------------------------------------------------------------------------------------

CPreviewAgent::CPreviewAgent(const CString& name, Worker worker) : m_name(name), m_worker(std::move(worker))
{
}

CPreviewAgent::~CPreviewAgent()
{
    // An agent that was never started would be waited for forever.
    cancel();
    Concurrency::agent::wait(this);
}

// The buffer made here is both the caller's target and the source that run reads, so this must be
// called before start. Only the first agent of the network gets its input this way; the others
// read from the output of the block before them.
boost::shared_ptr<Concurrency::ITarget<CPreviewRequest>> CPreviewAgent::GetInputTarget()
{
    if (!m_ownInput) {
        m_ownInput = boost::make_shared<Concurrency::unbounded_buffer<CPreviewRequest>>();
        m_inputSource = m_ownInput;
    }
    return m_ownInput;
}

boost::shared_ptr<Concurrency::ISource<CPreviewRequest>> CPreviewAgent::GetNotHandledSource()
{
    if (!m_ownNotHandled) {
        m_ownNotHandled = boost::make_shared<Concurrency::unbounded_buffer<CPreviewRequest>>();
        m_notHandledTarget = m_ownNotHandled;
    }
    return m_ownNotHandled;
}

// Takes requests one at a time until an empty one arrives, m_stop is set or receive throws. The
// worker's return value is dropped: a request that now has a result goes to the handled target,
// any other to the not-handled one, so a failed worker simply leaves the item to the next agent.
void CPreviewAgent::run()
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)hr;
    // wait(0) only tests the event and gives 0 once it is set. Setting it does not wake an agent
    // that is blocked in receive; that takes a message.
    while (m_stop.wait(0) != 0) {
        CPreviewRequest request;
        try {
            request = Concurrency::receive(m_inputSource.get());
        } catch (...) {
            break;
        }
        if (request) {
            if (m_worker)
                m_worker(request);
            Concurrency::send(request->HasResult() ? m_handledTarget.get() : m_notHandledTarget.get(), request);
        } else {
            // The end marker is passed to both outputs, since the next agent may read from either;
            // so one empty request at the head of the network runs through to its end.
            m_stop.set();
            Concurrency::send(m_handledTarget.get(), request);
            Concurrency::send(m_notHandledTarget.get(), request);
        }
    }
    // Without done the agent would not count as finished, and agent::wait in Shutdown and the
    // destructor would hang.
    done();
    CoUninitialize();
}

// ---- list ---------------------------------------------------------------------------------------------------

CPreviewImageList::CPreviewImageList() : m_taken(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
}

// Shutdown comes first because the agents and blocks hold a plain pointer to this list. The sink
// loses its pointer before it goes, and must be destroyed on the thread that created it, so the
// list has to be deleted there too. The event is closed last, when no agent can be waiting on it.
CPreviewImageList::~CPreviewImageList()
{
    Shutdown();
    if (m_sink) {
        SetWindowLongPtrW(m_sink, GWLP_USERDATA, 0);
        DestroyWindow(m_sink);
    }
    DropCommits();
    if (m_taken)
        CloseHandle(m_taken);
}

// Messages posted to this window are dispatched on the thread that creates it, so the first
// Initialise must run on a thread that pumps messages. The window class is registered once, at
// first use; the window is made once for each list.
void CPreviewImageList::CreateSink()
{
    if (m_sink)
        return;
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = SinkProc;
        wc.hInstance = ThisModule();
        wc.lpszClassName = kSinkClass;
        return RegisterClassW(&wc);
    }();
    (void)atom;
    m_sink = CreateWindowExW(0, kSinkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
    if (m_sink)
        SetWindowLongPtrW(m_sink, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// Starts the list afresh for a new cell size: the cells, records and stock icons go, and indexes
// given out earlier no longer hold. Requests under way are not cancelled and stay in m_pending;
// CommitImages notices that their cells have the old size. Gives null when the image list cannot
// be created.
CImageList* CPreviewImageList::Initialise(int mode, int cx, int cy, CWnd* owner)
{
    CVNCritSecLock lock(&m_lock);
    if (!m_gdiPlus)
        m_gdiPlus = StartGdiPlus();
    CreateSink();
    m_cx = cx;
    m_cy = cy;
    m_mode = mode;
    m_backColor = GetVisualManagerBackColor();
    m_images.clear();
    // -1 marks a kind that has no stock cell yet; SetStockImage fills the entries 0 to 3 as they
    // are needed.
    m_stock.assign(174, -1);
    // A cell's pixels and its mask count against the cap; the image list keeps one spare cell of its own.
    const size_t pixels = size_t(std::max(cx, 1)) * size_t(std::max(cy, 1));
    // Four bytes of colour and one bit of mask for each pixel: a 195 by 145 cell has 28275 pixels
    // and takes 113100 + 3534 = 116634 bytes. At least one pixel is counted, so the division below
    // never meets a zero.
    const size_t cellBytes = pixels * 4 + pixels / 8;
    m_cellLimit =
        m_cellLimitOverride > 0 ? m_cellLimitOverride : int(std::max<size_t>(kMinCells, kCellBytesCap / cellBytes - 1));
    m_cellOwner.clear();
    m_lru.clear();
    m_lruPlace.clear();
    m_imageList = boost::make_shared<CImageList>();
    // Serves as the first size and as the growth step, so a list with a high limit does not
    // reserve all its cells at once.
    const int initial = std::min(100, m_cellLimit);
    m_owner = owner;
    if (!m_imageList->Create(cx, cy, ImageListFlags(), initial, initial))
        return nullptr;
    return m_imageList.get();
}

// Answers at once with the best cell the item has now, or -1 when there is none, and leaves the
// better image to a later message. An item at stage 2 is not extracted again. Enqueue takes m_lock
// again while it is held here, so the lock has to be re-entrant.
int CPreviewImageList::RequestImage(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, HWND notifyWindow)
{
    CVNCritSecLock lock(&m_lock);
    if (!item || !m_imageList)
        return -1;
    // Read at each request, so that cells drawn after a theme change get the new colour; those
    // already in the list keep the old one.
    m_backColor = GetVisualManagerBackColor();
    auto found = m_images.find(item);
    if (found != m_images.end()) {
        const int index = found->second->imageIndex;
        // A request counts as use and moves the cell to the end of the queue for reuse.
        TouchCell(index);
        if (found->second->stage != 2)
            Enqueue(boost::make_shared<CPreviewExtractData>(item, m_cx, m_cy, notifyWindow));
        return index;
    }
    CPreviewRequest request = boost::make_shared<CPreviewExtractData>(item, m_cx, m_cy, notifyWindow);
    const int index = SetStockImage(request);
    Enqueue(request);
    return index;
}

// -1 means that the item has no record, 0 a stock icon, 1 the quick icon and 2 that the search is
// over, with a final image or because every agent failed.
int CPreviewImageList::GetImageStage(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    CVNCritSecLock lock(&m_lock);
    auto found = m_images.find(item);
    return found == m_images.end() ? -1 : found->second->stage;
}

// The kind is the stock icon's id: a folder gives 3, "README" 0, "setup.EXE" 2 and "notes.txt" 1.
// Without attributes the item counts as a file with no extension. The first item of a kind draws
// the cell; later ones share its index.
int CPreviewImageList::SetStockImage(const CPreviewRequest& request)
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = request->m_item.GetAttributes();
    int kind = 1;
    if (attributes && attributes->IsFolder()) {
        kind = 3;
    } else {
        const CString ext = attributes ? NameExtension(attributes->GetName()) : CString();
        kind = ext.IsEmpty() ? 0 : (ext.CompareNoCase(L"exe") == 0 ? 2 : 1);
    }
    if (m_stock.empty())
        m_stock.assign(174, -1);
    // The item gets no record here: it receives one when an image of its own is placed.
    if (m_stock[kind] >= 0)
        return m_stock[kind];
    HICON icon = nullptr;
    if (FAILED(ODDMENTS::GetStockIcon(ODDMENTS::STOCKICONID(kind), &icon, request->m_cx, request->m_cy)) || !icon)
        return -1;
    request->m_icon = icon;
    HBITMAP cell = MakeCellBitmap(request, m_cx, m_cy, m_backColor);
    request->FreeResult();
    if (!cell)
        return -1;
    // A stock cell is shared by every item of its kind: it is never reused for another image.
    const int index = PlaceCell(ItemPtr(), cell);
    // The image list copies the pixels, so the bitmap still belongs to this method, whether or not
    // the cell was added.
    DeleteObject(cell);
    if (index < 0)
        return -1;
    m_stock[kind] = index;
    RecordImage(request->m_item.GetItem(), 0, index);
    return index;
}

// Lets one request for an item be under way at a time. A second one is dropped together with its
// notify window, and the answer goes to the window of the first. The item leaves m_pending when
// CommitImages takes its last commit.
void CPreviewImageList::Enqueue(const CPreviewRequest& request)
{
    CreateNetwork();
    CVNCritSecLock lock(&m_lock);
    const ItemPtr item = request->m_item.GetItem();
    if (m_pending.count(item))
        return;
    m_pending.insert(item);
    Concurrency::send(m_input.get(), request);
}

// Builds the network at the first request and again at the first one after a Shutdown; m_input,
// set near the end, tells whether it exists. The blocks and workers capture this list by plain
// pointer, so it must outlive them.
void CPreviewImageList::CreateNetwork()
{
    if (m_input)
        return;
    m_quickIcon = boost::make_shared<Concurrency::transformer<CPreviewRequest, CPreviewRequest>>(
        [this](const CPreviewRequest& r) { return OnQuickIcon(r); });
    m_allFailed =
        boost::make_shared<Concurrency::call<CPreviewRequest>>([this](const CPreviewRequest& r) { OnAllFailed(r); });
    m_handled =
        boost::make_shared<Concurrency::call<CPreviewRequest>>([this](const CPreviewRequest& r) { OnHandled(r); });
    m_iconFromAttributes = boost::make_shared<CPreviewAgent>(
        L"IconFromAttributes", [this](CPreviewRequest r) { return ExtractIconFromAttributes(r); });
    m_shellThumbnail = boost::make_shared<CPreviewAgent>(
        L"ShellThumbnail", [this](CPreviewRequest r) { return ExtractShellThumbnail(r); });
    m_shellImage =
        boost::make_shared<CPreviewAgent>(L"ShellImage", [this](CPreviewRequest r) { return ExtractShellImage(r); });
    m_gdiImage =
        boost::make_shared<CPreviewAgent>(L"GDIImage", [this](CPreviewRequest r) { return ExtractGdiImage(r); });
    m_shellIcon =
        boost::make_shared<CPreviewAgent>(L"ShellIcon", [this](CPreviewRequest r) { return ExtractShellIcon(r); });

    // Both outputs lead to the same block: with or without a quick icon, the request has to go on
    // to the chain.
    m_iconFromAttributes->m_handledTarget = m_quickIcon;
    m_iconFromAttributes->m_notHandledTarget = m_quickIcon;
    std::vector<boost::shared_ptr<CPreviewAgent>> chain;
    // Mode 4, which the preview controller uses, decodes the picture file first; other modes ask
    // the shell for a thumbnail first. The order is fixed while the network lives: another mode
    // given to Initialise meanwhile changes only the low bits of the messages.
    if (m_mode == 4)
        chain = {m_gdiImage, m_shellThumbnail, m_shellImage, m_shellIcon};
    else
        chain = {m_shellThumbnail, m_shellImage, m_gdiImage, m_shellIcon};
    boost::shared_ptr<Concurrency::ISource<CPreviewRequest>> source = m_quickIcon;
    // Each agent reads what the one before it could not handle, the first one reads the quick-icon
    // block, and all share one handled target. What the last agent leaves goes to m_allFailed.
    for (const auto& agent : chain) {
        agent->m_inputSource = source;
        agent->m_handledTarget = m_handled;
        source = agent->GetNotHandledSource();
    }
    chain.back()->m_notHandledTarget = m_allFailed;
    m_input = m_iconFromAttributes->GetInputTarget();
    // Started only after all links are set, because run uses its source and targets without
    // testing them.
    m_iconFromAttributes->start();
    for (const auto& agent : chain)
        agent->start();
}

// Ends the network and waits for it. A worker that is inside a shell call is not interrupted, so
// this takes as long as that call. Does nothing without a network, so the destructor may call it
// after an explicit Shutdown.
void CPreviewImageList::Shutdown()
{
    if (!m_input)
        return;
    // The blocks' bodies no longer wait for the UI thread, which is here.
    InterlockedExchange(&m_closing, 1);
    SetEvent(m_taken);
    // The empty request travels from the head through all the agents, behind requests that are
    // already queued.
    Concurrency::send(m_input.get(), CPreviewRequest());
    for (const auto& agent : {m_iconFromAttributes, m_shellThumbnail, m_shellImage, m_gdiImage, m_shellIcon}) {
        // The flag ends an agent after its current request even when more are queued. Such an
        // agent passes on no end marker, so one is sent to its outputs from here; otherwise the
        // next agent could stay blocked in receive and its wait would not return.
        agent->m_stop.set();
        Concurrency::send(agent->m_handledTarget.get(), CPreviewRequest());
        Concurrency::send(agent->m_notHandledTarget.get(), CPreviewRequest());
        Concurrency::agent::wait(agent.get());
    }
    m_iconFromAttributes.reset();
    m_shellThumbnail.reset();
    m_shellImage.reset();
    m_gdiImage.reset();
    m_shellIcon.reset();
    // Each block waits for the body it is running; afterwards nothing adds to the list or posts.
    m_quickIcon.reset();
    m_allFailed.reset();
    m_handled.reset();
    {
        CVNCritSecLock lock(&m_lock);
        // Requests cut short here get no commit. Left in the set, their items would be turned away
        // by Enqueue in the next network.
        m_pending.clear();
    }
    DropCommits();
    m_input.reset();
    // Cleared again so that the agents of a later network wait for the UI thread as before.
    InterlockedExchange(&m_closing, 0);
}

// The queue is emptied under the lock and the bitmaps are deleted outside it. A commit message
// that is still on its way then finds an empty batch.
void CPreviewImageList::DropCommits()
{
    std::vector<CCommit> dropped;
    {
        CVNCritSecLock lock(&m_lock);
        dropped.swap(m_commits);
        m_waitingCells = 0;
    }
    for (CCommit& commit : dropped)
        if (commit.cell)
            DeleteObject(commit.cell);
}

// Queues the quick icon's cell and then frees the icon, because the chain must get the request
// without a result: an agent that found nothing would otherwise pass the old icon on as its own.
// An empty request is returned as it is, so that the end marker reaches the chain.
CPreviewRequest CPreviewImageList::OnQuickIcon(const CPreviewRequest& request)
{
    if (!request || !request->HasResult())
        return request;
    AddImage(request, CCommit::kQuick);
    request->FreeResult();
    return request;
}

void CPreviewImageList::OnHandled(const CPreviewRequest& request)
{
    // When no cell can be made, a commit without one still goes in, so that the item leaves
    // m_pending. Its stage stays as it was, and a later request tries again.
    if (!request)
        return;
    // The handles stay in the request: a cell made for a size that changed meanwhile is made again.
    if (!request->HasResult() || !AddImage(request, CCommit::kHandled))
        QueueCommit(CCommit{CCommit::kHandled, request, nullptr, 0, 0});
}

void CPreviewImageList::OnAllFailed(const CPreviewRequest& request)
{
    if (!request)
        return;
    QueueCommit(CCommit{CCommit::kAllFailed, request, nullptr, 0, 0});
}

// Copies the size and colour under the lock but draws outside it, so that scaling a large picture
// does not hold up the UI thread. The size goes along with the cell, because Initialise may change
// it before the commit is taken.
bool CPreviewImageList::AddImage(const CPreviewRequest& request, CCommit::Kind kind)
{
    int cx, cy;
    COLORREF back;
    {
        CVNCritSecLock lock(&m_lock);
        cx = m_cx;
        cy = m_cy;
        back = m_backColor;
    }
    HBITMAP cell = MakeCellBitmap(request, cx, cy, back);
    if (!cell)
        return false;
    QueueCommit(CCommit{kind, request, cell, cx, cy});
    return true;
}

void CPreviewImageList::QueueCommit(CCommit commit)
{
    // A UI thread that falls behind must not let cells pile up: wait (bounded, and not while shutting down)
    // until it has taken some.
    while (commit.cell && !InterlockedCompareExchange(&m_closing, 0, 0)) {
        {
            CVNCritSecLock lock(&m_lock);
            // Without a sink nobody would empty the queue, so there is no point in waiting.
            if (m_waitingCells < kMaxWaitingCells || !m_sink)
                break;
        }
        // The event resets itself and wakes one waiter; the others find the free room when their
        // 50 ms run out. Commits without a cell hold no bitmap and do not wait at all.
        WaitForSingleObject(m_taken, 50);
    }
    CVNCritSecLock lock(&m_lock);
    if (commit.cell)
        ++m_waitingCells;
    m_commits.push_back(std::move(commit));
    // One message serves all the commits queued until CommitImages clears the flag, so a burst of
    // results does not flood the message queue.
    if (!m_commitPosted && m_sink) {
        m_commitPosted = true;
        PostMessageW(m_sink, kCommitMessage, 0, 0);
    }
}

// Runs on the sink's thread. It takes the whole queue and clears the flag under the lock, so a
// commit that is added from then on posts a new message.
void CPreviewImageList::CommitImages()
{
    std::vector<CCommit> batch;
    {
        CVNCritSecLock lock(&m_lock);
        batch.swap(m_commits);
        m_commitPosted = false;
        m_waitingCells = 0;
    }
    // Signalled before the cells are placed, so that a waiting agent can go on as soon as the lock
    // is free.
    SetEvent(m_taken);
    CVNCritSecLock lock(&m_lock);
    for (CCommit& commit : batch) {
        const ItemPtr item = commit.request->m_item.GetItem();
        if (commit.cell && (commit.cx != m_cx || commit.cy != m_cy)) {
            // Made for the size before the last Initialise.
            DeleteObject(commit.cell);
            commit.cell = nullptr;
            // A quick cell of the wrong size is just dropped, as its icon was freed after drawing.
            // A handled request still has its handles, so its cell is drawn again: one made at 195
            // by 145 is made anew at 295 by 245 if the view has grown by 100 each way.
            if (commit.kind == CCommit::kHandled && commit.request->HasResult())
                commit.cell = MakeCellBitmap(commit.request, m_cx, m_cy, m_backColor);
        }
        if (commit.cell && m_imageList) {
            const int index = PlaceCell(item, commit.cell);
            DeleteObject(commit.cell);
            if (index >= 0) {
                RecordImage(item, commit.kind == CCommit::kQuick ? 1 : 2, index);
                NotifyImage(commit.request, index);
            }
        }
        // The icon the item already shows becomes final, so that RequestImage does not send it
        // through the agents again.
        if (commit.kind == CCommit::kAllFailed) {
            auto found = m_images.find(item);
            if (found != m_images.end())
                found->second->stage = 2;
        }
        // A quick icon is only halfway: the same request is still in the chain and will bring a
        // second commit.
        if (commit.kind != CCommit::kQuick)
            m_pending.erase(item);
    }
}

void CPreviewImageList::RecordImage(const ItemPtr& item, int stage, int index)
{
    if (!item)
        return;
    auto found = m_images.find(item);
    if (found != m_images.end()) {
        found->second->stage = stage;
        found->second->imageIndex = index;
    } else {
        m_images[item] = boost::make_shared<CPreviewImage>(stage, index);
    }
}

// Splicing moves the node within the list, so the place stored for the cell stays valid. Cells
// without an owner, which are the stock cells, are not in the queue and are left alone.
void CPreviewImageList::TouchCell(int index)
{
    if (index < 0 || index >= int(m_cellOwner.size()) || !m_cellOwner[index])
        return;
    m_lru.splice(m_lru.end(), m_lru, m_lruPlace[index]);
}

// Puts the bitmap into the item's own cell, a new one, or the least recently used one, in that
// order. With a limit of 3, a stock icon in cell 0, A in 1 and B in 2, a request for A makes the
// queue B, A; a new item C then takes cell 2 and B loses its record. The stock cell is never
// taken. The caller holds m_lock and keeps the bitmap.
int CPreviewImageList::PlaceCell(const ItemPtr& item, HBITMAP cell)
{
    HIMAGELIST list = m_imageList ? m_imageList->GetSafeHandle() : nullptr;
    if (!list)
        return -1;
    // The item's own cell takes its better image in place.
    if (item) {
        auto found = m_images.find(item);
        const int own = found != m_images.end() ? found->second->imageIndex : -1;
        // Two pointers of which neither comes before the other share one owner, so the cell really
        // is this item's. A record may instead point to a stock cell, which has no owner and must
        // not be overwritten with one item's picture.
        if (own >= 0 && own < int(m_cellOwner.size()) && m_cellOwner[own] && !m_cellOwner[own].owner_before(item) &&
            !item.owner_before(m_cellOwner[own])) {
            if (!ImageList_Replace(list, own, cell, nullptr))
                return -1;
            TouchCell(own);
            return own;
        }
    }
    int index = -1;
    // When only stock cells exist there is nothing to reuse, and the list grows past its limit.
    if (int(m_cellOwner.size()) < m_cellLimit || m_lru.empty()) {
        index = ImageList_Add(list, cell, nullptr);
        if (index < 0)
            return -1;
        // The arrays run parallel to the image list, with one entry for each cell. The end
        // iterator stands for a cell that is not in the queue.
        m_cellOwner.resize(std::max<size_t>(m_cellOwner.size(), size_t(index) + 1));
        m_lruPlace.resize(m_cellOwner.size(), m_lru.end());
    } else {
        // The least recently requested cell: its item shows its stock icon again at its next request.
        index = m_lru.front();
        const ItemPtr previous = m_cellOwner[index];
        auto found = m_images.find(previous);
        // The record goes only if it still points to this cell; otherwise the index it holds would
        // soon show another item's image.
        if (found != m_images.end() && found->second->imageIndex == index)
            m_images.erase(found);
        m_lru.erase(m_lruPlace[index]);
        m_cellOwner[index].reset();
        if (!ImageList_Replace(list, index, cell, nullptr))
            return -1;
    }
    // Only a cell with an owner joins the queue, which is what keeps stock cells from being
    // reused.
    if (item) {
        m_cellOwner[index] = item;
        m_lruPlace[index] = m_lru.insert(m_lru.end(), index);
    }
    return index;
}

// Packs the index above three bits of mode: index 5 in mode 4 gives 40 | 4 = 44. The pointer only
// tells the receiver which item is meant; the message holds no reference to it.
void CPreviewImageList::NotifyImage(const CPreviewRequest& request, int index)
{
    if (index < 0 || !m_imageList)
        return;
    PostMessageW(request->m_notifyWindow, WM_APP_THUMBNAIL_READY, WPARAM((index << 3) | (m_mode & 7)),
                 reinterpret_cast<LPARAM>(request->m_item.GetItem().get()));
}

// Draws the request's bitmap, or else its icon, centred on the background into a new 32-bit bitmap
// that the caller must delete. The request keeps its handles, so a cell can be made from it again
// at another size. Gives null when the size or the source cannot be used.
HBITMAP CPreviewImageList::MakeCellBitmap(const CPreviewRequest& request, int cx, int cy, COLORREF back)
{
    HBITMAP result = nullptr;
    HRESULT hr = S_OK;
    try {
        if (cx <= 0 || cy <= 0)
            ThrowIfFailed(E_INVALIDARG, L"Checking cell size", __LINE__);
        int width = 0, height = 0;
        if (request->m_bitmap) {
            BITMAP info = {};
            if (!GetObjectW(request->m_bitmap, sizeof(info), &info))
                ThrowIfFailed(E_FAIL, L"Retrieving bmp dimensions", __LINE__);
            width = info.bmWidth;
            height = std::abs(info.bmHeight);
        } else if (request->m_icon) {
            Gdiplus::GpBitmap* gp = nullptr;
            if (Gdiplus::DllExports::GdipCreateBitmapFromHICON(request->m_icon, &gp) == Gdiplus::Ok && gp) {
                UINT w = 0, h = 0;
                Gdiplus::DllExports::GdipGetImageWidth(gp, &w);
                Gdiplus::DllExports::GdipGetImageHeight(gp, &h);
                Gdiplus::DllExports::GdipDisposeImage(gp);
                width = int(w);
                height = int(h);
            }
            // Reached when GDI+ could not read the icon, for instance because it did not start.
            if (width <= 0 || height <= 0) {
                ICONINFO iconInfo = {};
                if (GetIconInfo(request->m_icon, &iconInfo)) {
                    BITMAP info = {};
                    GetObjectW(iconInfo.hbmMask, sizeof(info), &info);
                    width = info.bmWidth;
                    // An icon without a colour bitmap keeps its two masks one above the other: a
                    // 32 by 32 icon then has a mask of 32 by 64. Both bitmaps from GetIconInfo are
                    // copies and must be deleted here.
                    height = iconInfo.hbmColor ? info.bmHeight : info.bmHeight / 2;
                    if (iconInfo.hbmColor)
                        DeleteObject(iconInfo.hbmColor);
                    DeleteObject(iconInfo.hbmMask);
                }
            }
        }
        if (width <= 0 || height <= 0)
            ThrowIfFailed(E_FAIL, L"Retrieving bmp dimensions", __LINE__);
        // The smaller ratio keeps the proportions and fits both ways: 400 by 200 in a cell of 200
        // by 150 gives min(0.5, 0.75) = 0.5, so 200 by 100 at 0, 25. Small images are not
        // enlarged.
        double s = std::min(double(cx) / width, double(cy) / height);
        if (s > 1.0)
            s = 1.0;
        const int dw = int(width * s), dh = int(height * s);
        const int x = (cx - dw) / 2, y = (cy - dh) / 2;

        ATL::CImage dest;
        if (!dest.Create(cx, cy, 32, ATL::CImage::createAlphaChannel))
            ThrowIfFailed(E_FAIL, L"Creating dest image", __LINE__);
        HDC dc = dest.GetDC();
        HBRUSH brush = CreateSolidBrush(back);
        RECT all = {0, 0, cx, cy};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        if (request->m_bitmap) {
            BITMAP info = {};
            GetObjectW(request->m_bitmap, sizeof(info), &info);
            if (info.bmBitsPixel == 32) {
                // The decoded pixels carry premultiplied alpha: blended over the cell's background, so that
                // a transparent part shows the background rather than black.
                HDC source = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(source, request->m_bitmap);
                BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                // The size is what the two equal margins leave, not dw and dh: a bitmap 100 wide
                // in a cell of 195 starts at 47 and is drawn 101 wide, so the odd pixel goes to
                // the picture.
                if (!AlphaBlend(dc, x, y, cx - 2 * x, cy - 2 * y, source, 0, 0, width, height, blend))
                    StretchBlt(dc, x, y, cx - 2 * x, cy - 2 * y, source, 0, 0, width, height, SRCCOPY);
                SelectObject(source, old);
                DeleteDC(source);
            } else {
                Gdiplus::GpBitmap* gp = nullptr;
                Gdiplus::GpGraphics* graphics = nullptr;
                if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(request->m_bitmap, nullptr, &gp) == Gdiplus::Ok &&
                    Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics) == Gdiplus::Ok) {
                    Gdiplus::DllExports::GdipSetInterpolationMode(graphics,
                                                                  Gdiplus::InterpolationModeHighQualityBicubic);
                    Gdiplus::DllExports::GdipDrawImageRectI(graphics, gp, x, y, cx - 2 * x, cy - 2 * y);
                }
                if (graphics)
                    Gdiplus::DllExports::GdipDeleteGraphics(graphics);
                if (gp)
                    Gdiplus::DllExports::GdipDisposeImage(gp);
            }
        } else {
            // Over the cell's own background, so that an icon keeps the theme's colour around it (the window
            // colour would be a white square in the dark theme).
            HBRUSH iconBack = CreateSolidBrush(back);
            DrawIconEx(dc, x, y, request->m_icon, dw, dh, 0, iconBack, DI_NORMAL | DI_COMPAT);
            DeleteObject(iconBack);
        }
        dest.ReleaseDC();
        // GDI may hold drawing calls back in a batch; they must be finished before the loop below
        // touches the pixels directly.
        GdiFlush();
        // The cell is opaque: its background is the view's own, so it looks the same on any window.
        for (int row = 0; row < cy; ++row) {
            // The address is asked for each row, so the loop does not depend on whether the rows
            // are stored from the top or the bottom. GDI drawing leaves the alpha byte at zero,
            // which would make the cell look transparent.
            auto* pixel = static_cast<DWORD*>(dest.GetPixelAddress(0, row));
            for (int column = 0; column < cx; ++column)
                pixel[column] |= 0xFF000000u;
        }
        // Detaching leaves the bitmap to the caller; otherwise it would be deleted together with
        // dest.
        result = dest.Detach();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    (void)hr;
    return result;
}

// ---- shell data and workers ---------------------------------------------------------------------------------

HRESULT CPreviewImageList::LoadShellData(const CPreviewRequest& request)
{
    // Every worker calls this first, but the work is done once for each request, even if it
    // failed: later calls give S_OK, and the workers test the fields they need. No lock is taken,
    // because a request is with one agent at a time.
    if (request->m_parentFolder || request->m_shellDataLoaded)
        return S_OK;
    HRESULT hr = S_OK;
    IShellFolder* desktop = nullptr;
    PIDLIST_RELATIVE folderId = nullptr;
    bool pathSplit = false;
    try {
        INTERNAL_IFC::ITokenizableItem* tokenizable = request->m_item.GetTokenizableItem();
        if (!tokenizable)
            ThrowIfFailed(E_FAIL, L"Getting ITokenizableItem", __LINE__);
        // An item outside the file system gets no paths and no shell ids. Each worker then returns
        // without a result, and the request ends in OnAllFailed.
        request->m_fileSystemItem = tokenizable->IsFileSystemItem();
        if (request->m_fileSystemItem) {
            ThrowIfFailed(SHGetDesktopFolder(&desktop), L"Getting desktop folder", __LINE__);
            boost::shared_ptr<IAccessToken> token;
            tokenizable->GetAccessToken(&token);
            if (!token)
                ThrowIfFailed(E_FAIL, L"Getting IAccessToken", __LINE__);
            request->m_tokenPath = token->GetPath();
            request->m_path = StripLongPathPrefix(request->m_tokenPath);
            // Set before the split is tried: it says that the two paths are filled in, which is
            // enough for success even if a shell call below fails.
            pathSplit = true;
            CString folder, fileName;
            if (!SplitPath(request->m_path, &folder, &fileName, nullptr))
                ThrowIfFailed(E_FAIL, L"Separating path", __LINE__);
            ThrowIfFailed(desktop->ParseDisplayName(nullptr, nullptr, folder.GetBuffer(), nullptr, &folderId, nullptr),
                          L"Parsing display name for desktop folder", __LINE__);
            ThrowIfFailed(desktop->BindToObject(folderId, nullptr, IID_IShellFolder,
                                                reinterpret_cast<void**>(&request->m_parentFolder)),
                          L"Binding to item folder", __LINE__);
            // The child id is relative to the parent folder, and GetUIObjectOf needs the two
            // together. If this parse fails the folder is set but the id is not, which is why the
            // workers test both.
            PIDLIST_RELATIVE child = nullptr;
            ThrowIfFailed(request->m_parentFolder->ParseDisplayName(nullptr, nullptr, fileName.GetBuffer(), nullptr,
                                                                    &child, nullptr),
                          L"Getting file pidl", __LINE__);
            request->m_childId = static_cast<PITEMID_CHILD>(child);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    request->m_shellDataLoaded = true;
    if (folderId)
        ILFree(folderId);
    if (desktop)
        desktop->Release();
    // Without shell data the quick icon and the picture decoding still run on the paths.
    return pathSplit ? S_OK : hr;
}

HRESULT CPreviewImageList::ExtractIconFromAttributes(CPreviewRequest request)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(LoadShellData(request), L"Loading shell data", __LINE__);
        if (!request->m_fileSystemItem)
            return S_OK;
        INTERNAL_IFC::IContainerItemAttributes* attributes = request->m_item.GetAttributes();
        const bool folder = attributes && attributes->IsFolder();
        // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the attribute given and does
        // not open the file, so this icon comes quickly even from a slow drive.
        UINT flags = SHGFI_ICON | SHGFI_ADDOVERLAYS | SHGFI_USEFILEATTRIBUTES;
        // A cell narrower than the system's large icon gets the small one, which needs less
        // shrinking.
        if (request->m_cx < GetSystemMetrics(SM_CXICON))
            flags |= SHGFI_SMALLICON;
        SHFILEINFOW info = {};
        if (SHGetFileInfoW(request->m_path, folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info,
                           sizeof(info), flags))
            request->m_icon = info.hIcon;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

HRESULT CPreviewImageList::ExtractShellThumbnail(CPreviewRequest request)
{
    HRESULT hr = S_OK;
    IThumbnailProvider* provider = nullptr;
    try {
        ThrowIfFailed(LoadShellData(request), L"Loading shell data", __LINE__);
        // Returning without a result is not an error: run passes the request to the next agent.
        // The other shell workers do the same.
        if (!request->m_childId || !request->m_parentFolder)
            return S_OK;
        PCUITEMID_CHILD child = request->m_childId;
        if (SUCCEEDED(request->m_parentFolder->GetUIObjectOf(nullptr, 1, &child, kThumbnailProviderId, nullptr,
                                                             reinterpret_cast<void**>(&provider))) &&
            provider) {
            WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
            int cx;
            {
                CVNCritSecLock lock(&m_lock);
                // The current width is read rather than the one in the request, because Initialise
                // may have changed it while the request was queued.
                cx = m_cx;
            }
            ThrowIfFailed(provider->GetThumbnail(UINT(cx), &request->m_bitmap, &alpha),
                          L"Getting thumbnail through provider", __LINE__);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    if (provider)
        provider->Release();
    return hr;
}

HRESULT CPreviewImageList::ExtractShellImage(CPreviewRequest request)
{
    HRESULT hr = S_OK;
    IExtractImage* extractor = nullptr;
    try {
        ThrowIfFailed(LoadShellData(request), L"Loading shell data", __LINE__);
        if (!request->m_childId || !request->m_parentFolder)
            return S_OK;
        PCUITEMID_CHILD child = request->m_childId;
        if (SUCCEEDED(request->m_parentFolder->GetUIObjectOf(nullptr, 1, &child, IID_IExtractImage, nullptr,
                                                             reinterpret_cast<void**>(&extractor))) &&
            extractor) {
            // Large enough for the longest path Windows allows, and on the heap because 64 KB is
            // much for a thread's stack.
            std::vector<wchar_t> location(32768);
            DWORD priority = 0, flags = IEIFLAG_ASPECT;
            SIZE size;
            {
                CVNCritSecLock lock(&m_lock);
                size = {m_cx, m_cy};
            }
            // Must come before Extract: it is the call that tells the extractor the size and
            // colour depth wanted, even though the location itself is not used here.
            HRESULT located =
                extractor->GetLocation(location.data(), DWORD(location.size()), &priority, &size, 32, &flags);
            ThrowIfFailed(FAILED(located) ? located : S_OK, L"Retrieving extract location", __LINE__);
            ThrowIfFailed(extractor->Extract(&request->m_bitmap), L"Getting image through ifc", __LINE__);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    if (extractor)
        extractor->Release();
    return hr;
}

HRESULT CPreviewImageList::ExtractGdiImage(CPreviewRequest request)
{
    HRESULT hr = S_OK;
    try {
        ThrowIfFailed(LoadShellData(request), L"Loading shell data", __LINE__);
        if (!request->m_fileSystemItem || request->m_tokenPath.IsEmpty())
            return S_OK;
        CPngImage png;
        if (png.LoadFromFile(request->m_tokenPath)) {
            // Detaching hands the bitmap to the request; otherwise it would be deleted with png on
            // return.
            request->m_bitmap = static_cast<HBITMAP>(png.Detach());
            return S_OK;
        }
        Gdiplus::GpBitmap* bitmap = nullptr;
        if (Gdiplus::DllExports::GdipCreateBitmapFromFile(request->m_tokenPath, &bitmap) == Gdiplus::Ok && bitmap) {
            // Other formats become an icon rather than a bitmap, so MakeCellBitmap draws them with
            // DrawIconEx.
            if (Gdiplus::DllExports::GdipCreateHICONFromBitmap(bitmap, &request->m_icon) != Gdiplus::Ok)
                request->FreeResult();
            // The icon is a copy of its own. GDI+ keeps the file open until the image is disposed
            // of, so leaving this out would lock the user's file.
            Gdiplus::DllExports::GdipDisposeImage(bitmap);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Asks the item's own icon handler and, if that yields nothing at any size, the shell's file
// information. If that fails as well, the icon stays null and the request goes to m_allFailed.
HRESULT CPreviewImageList::ExtractShellIcon(CPreviewRequest request)
{
    HRESULT hr = S_OK;
    IExtractIconW* extractor = nullptr;
    try {
        ThrowIfFailed(LoadShellData(request), L"Loading shell data", __LINE__);
        if (!request->m_childId || !request->m_parentFolder)
            return S_OK;
        PCUITEMID_CHILD child = request->m_childId;
        ThrowIfFailed(request->m_parentFolder->GetUIObjectOf(nullptr, 1, &child, IID_IExtractIconW, nullptr,
                                                             reinterpret_cast<void**>(&extractor)),
                      L"Getting thumbnail extractor", __LINE__);
        std::vector<wchar_t> location(32768);
        int index = 0;
        UINT flags = 0;
        ThrowIfFailed(extractor->GetIconLocation(0, location.data(), UINT(location.size()), &index, &flags),
                      L"Retrieving icon location", __LINE__);
        int size;
        {
            CVNCritSecLock lock(&m_lock);
            size = m_cx;
        }
        HICON icon = nullptr;
        for (;;) {
            // The low word asks for a large icon of this size; no small one is wanted. A handler
            // may succeed without giving an icon, so the handle is tested as well as the result.
            HRESULT extracted = extractor->Extract(location.data(), UINT(index), &icon, nullptr, MAKELONG(size, 0));
            ThrowIfFailed(FAILED(extracted) ? extracted : S_OK, L"Extracting icon", __LINE__);
            if (icon)
                break;
            if (size <= 16) {
                SHFILEINFOW info = {};
                INTERNAL_IFC::IContainerItemAttributes* attributes = request->m_item.GetAttributes();
                const bool folder = attributes && attributes->IsFolder();
                // Without SHGFI_USEFILEATTRIBUTES the shell looks at the file itself, unlike the
                // quick icon, which goes by the name.
                if (SHGetFileInfoW(request->m_path, folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info,
                                   sizeof(info), SHGFI_ICON | SHGFI_ADDOVERLAYS | SHGFI_SMALLICON))
                    icon = info.hIcon;
                break;
            }
            // Steps down through common icon sizes until the handler has one: a width of 300 tries
            // 300, 256, 48, 32 and 16, a width of 195 tries 195, 48, 32 and 16. The size shrinks
            // each time, so the loop ends at 16 at the latest.
            size = size > 256 ? 256 : size > 48 ? 48 : size > 32 ? 32 : 16;
        }
        request->m_icon = icon;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    if (extractor)
        extractor->Release();
    return hr;
}
