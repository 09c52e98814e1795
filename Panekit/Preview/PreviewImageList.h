#pragma once
// The preview's cache of item images: one image list of cells of one size that answers at once with the best
// image it has for a result item, while a network of agents finds better ones (a quick icon from the file's
// attributes, then a shell thumbnail, a shell image, the picture decoded, or the shell icon) and announces each
// with WM_APP_THUMBNAIL_READY to the window that asked.
//
// The image list is changed on the UI thread only: the agents make cell bitmaps and hand them over; a small
// window of the list's own adds them, so that the windows that draw from the list never race with an addition.
// The list holds a bounded number of cells; the least recently requested ones are reused.
#include <afxwin.h>
#include <afxcmn.h>
#include <shlobj.h>
#include <agents.h>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <vector>
#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/owner_less.hpp>
#include "ContainerItem.h"
#include "VNCriticalSection.h"
#include "resultitemwrapper.h"

// The current image of one item.
class CPreviewImage {
public:
    CPreviewImage(int stageIn, int index) : stage(stageIn), imageIndex(index) {}
    // 0 stock icon, 1 quick icon, 2 final (the item is not requested again).
    int stage;
    int imageIndex;
};

// One extraction request; the empty shared pointer is the stop request.
class CPreviewExtractData {
public:
    CPreviewExtractData(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int cx, int cy, HWND notify);
    ~CPreviewExtractData();
    CPreviewExtractData(const CPreviewExtractData&) = delete;
    CPreviewExtractData& operator=(const CPreviewExtractData&) = delete;

    bool HasResult() const { return m_bitmap || m_icon; }
    // Destroys the icon and deletes the bitmap.
    void FreeResult();
    // Requests alive in the process (for leak checks).
    static long GetLiveCount();

    IShellFolder* m_parentFolder = nullptr;
    PITEMID_CHILD m_childId = nullptr;
    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;
    int m_cx, m_cy;
    bool m_fileSystemItem = false;
    HWND m_notifyWindow;
    CString m_tokenPath;
    CString m_path;
    bool m_shellDataLoaded = false;
    CResultItemWrapper m_item;
};

typedef boost::shared_ptr<CPreviewExtractData> CPreviewRequest;

// One extraction stage: receives requests from its source, runs its worker on each and sends it on to the
// handled target when it now holds an icon or a bitmap, else to the not-handled target.
class CPreviewAgent : public Concurrency::agent {
public:
    typedef std::function<HRESULT(CPreviewRequest)> Worker;
    CPreviewAgent(const CString& name, Worker worker);
    // Waits for the agent to finish (an agent that never started is cancelled first).
    ~CPreviewAgent() override;

    // Its own input buffer, made on the first call and made its source.
    boost::shared_ptr<Concurrency::ITarget<CPreviewRequest>> GetInputTarget();
    // Its own not-handled buffer, made on the first call and made its not-handled target.
    boost::shared_ptr<Concurrency::ISource<CPreviewRequest>> GetNotHandledSource();

    CString m_name;
    Concurrency::event m_stop;
    boost::shared_ptr<Concurrency::unbounded_buffer<CPreviewRequest>> m_ownNotHandled;
    boost::shared_ptr<Concurrency::unbounded_buffer<CPreviewRequest>> m_ownInput;
    boost::shared_ptr<Concurrency::ISource<CPreviewRequest>> m_inputSource;
    boost::shared_ptr<Concurrency::ITarget<CPreviewRequest>> m_notHandledTarget;
    boost::shared_ptr<Concurrency::ITarget<CPreviewRequest>> m_handledTarget;
    Worker m_worker;

protected:
    void run() override;
};

class CPreviewImageList {
public:
    // The cells' pixels and masks are held to this many bytes (at least kMinCells cells).
    static const size_t kCellBytesCap = 64u << 20;
    static const int kMinCells = 4;

    CPreviewImageList();
    // Shuts the network down, then releases the members; on the UI thread. A class that overrides the
    // stages' workers calls Shutdown in its own destructor, since the agents run them until then.
    virtual ~CPreviewImageList();
    CPreviewImageList(const CPreviewImageList&) = delete;
    CPreviewImageList& operator=(const CPreviewImageList&) = delete;

    // Cells of cx by cy for mode 0-3 (thumbnail sizes) or 4 (the preview area); a new, empty image list.
    // Null when it cannot be made.
    CImageList* Initialise(int mode, int cx, int cy, CWnd* owner);
    // The index of the item's current image (-1: none yet); queues its extraction unless its image is final.
    int RequestImage(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, HWND notifyWindow);
    // Stops and drops the network; the requests inside it are dropped.
    void Shutdown();

    boost::shared_ptr<CImageList> GetImageList() const { return m_imageList; }
    int GetMode() const { return m_mode; }
    // The stage of the item's current image, -1 when it has none.
    int GetImageStage(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item);
    // The most cells the list holds before it reuses the least recently requested one.
    int GetCellLimit() const { return m_cellLimit; }
    // A smaller limit (from the next Initialise on); 0 goes back to the cap.
    void SetCellLimit(int cells) { m_cellLimitOverride = cells; }
    // Adds the images the agents made; the list's window calls it, tests may too.
    void CommitImages();

protected:
    // The five stages' workers; a stage that produces nothing passes the request on.
    virtual HRESULT ExtractIconFromAttributes(CPreviewRequest request);
    virtual HRESULT ExtractShellThumbnail(CPreviewRequest request);
    virtual HRESULT ExtractShellImage(CPreviewRequest request);
    virtual HRESULT ExtractGdiImage(CPreviewRequest request);
    virtual HRESULT ExtractShellIcon(CPreviewRequest request);
    HRESULT LoadShellData(const CPreviewRequest& request);

private:
    struct CCommit {
        enum Kind { kQuick, kHandled, kAllFailed };
        Kind kind;
        CPreviewRequest request;
        HBITMAP cell;
        int cx, cy;
    };

    void Enqueue(const CPreviewRequest& request);
    void CreateNetwork();
    int SetStockImage(const CPreviewRequest& request);
    // Makes the request's cell and hands it to the UI thread; false when no cell could be made.
    bool AddImage(const CPreviewRequest& request, CCommit::Kind kind);
    void QueueCommit(CCommit commit);
    HBITMAP MakeCellBitmap(const CPreviewRequest& request, int cx, int cy, COLORREF back);
    void NotifyImage(const CPreviewRequest& request, int index);
    CPreviewRequest OnQuickIcon(const CPreviewRequest& request);
    void OnHandled(const CPreviewRequest& request);
    void OnAllFailed(const CPreviewRequest& request);
    // UI thread: the cell that the item's new image goes into (its own, a new one, or the least recently
    // used one), -1 when none.
    int PlaceCell(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, HBITMAP cell);
    void TouchCell(int index);
    void RecordImage(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item, int stage, int index);
    void DropCommits();
    void CreateSink();

    typedef boost::shared_ptr<INTERNAL_IFC::IContainerItem> ItemPtr;
    typedef boost::owner_less<ItemPtr> ItemLess;

    CVNCriticalSection m_lock;
    boost::shared_ptr<Concurrency::ITarget<CPreviewRequest>> m_input;
    boost::shared_ptr<CPreviewAgent> m_iconFromAttributes, m_shellThumbnail, m_shellImage, m_gdiImage, m_shellIcon;
    boost::shared_ptr<Concurrency::transformer<CPreviewRequest, CPreviewRequest>> m_quickIcon;
    boost::shared_ptr<Concurrency::call<CPreviewRequest>> m_allFailed;
    boost::shared_ptr<Concurrency::call<CPreviewRequest>> m_handled;
    std::map<ItemPtr, boost::shared_ptr<CPreviewImage>, ItemLess> m_images;
    std::set<ItemPtr, ItemLess> m_pending;
    std::vector<int> m_stock;
    boost::shared_ptr<void> m_gdiPlus;
    boost::shared_ptr<CImageList> m_imageList;
    CWnd* m_owner = nullptr;
    int m_cy = 0, m_cx = 0;
    int m_mode = -1;

    // The cells: who holds each (empty for a stock icon, which is never reused), and the order of use.
    int m_cellLimit = kMinCells;
    int m_cellLimitOverride = 0;
    std::vector<ItemPtr> m_cellOwner;
    std::list<int> m_lru;
    std::vector<std::list<int>::iterator> m_lruPlace;
    // The colour behind each cell, taken on the UI thread (the theme's background).
    COLORREF m_backColor = RGB(255, 255, 255);
    // Cells made by the agents, waiting for the UI thread.
    std::vector<CCommit> m_commits;
    bool m_commitPosted = false;
    HWND m_sink = nullptr;
    // At most this many cells wait for the UI thread: the threads that make them wait for it to take them.
    static const int kMaxWaitingCells = 4;
    int m_waitingCells = 0;
    HANDLE m_taken = nullptr;
    volatile LONG m_closing = 0;
};
