// The drag-and-drop data of the result lists: CF_HDROP and the shell's ID list array, rendered on demand.
#include "FileListDataSource.h"

#include <boost/make_shared.hpp>

#include "ErrorReport.h"
#include "TempFileNames.h"
#include "Treewalk.h"
#include "resultitemwrapper.h"
#include "shellfunc.h"

namespace {

// What DragQueryFile reads: the header, then the UTF-16 list right behind it.
#pragma pack(push, 1)
struct CDropFilesHeader {
    DWORD pFiles;
    LONG x;
    LONG y;
    DWORD fNC;
    DWORD fWide;
};
#pragma pack(pop)
// Readers take the block for the shell's DROPFILES, so the five fields must fill exactly 5 * 4 =
// 20 bytes without padding.
static_assert(sizeof(CDropFilesHeader) == 20, "DROPFILES header size");

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}

// Returns the access object behind one token or throws. A call that succeeds but delivers null
// becomes E_POINTER, so callers can use the result without a check of their own.
boost::shared_ptr<IAccessToken> TokenAccess(INTERNAL_IFC::IItemTokenList* tokens, int index)
{
    boost::shared_ptr<INTERNAL_IFC::IItemToken> token;
    ThrowIfFailed(tokens->GetToken(&token, index), L"Getting item token", __LINE__);
    if (!token)
        ThrowIfFailed(E_POINTER, L"Getting item token", __LINE__);
    boost::shared_ptr<IAccessToken> access;
    ThrowIfFailed(token->GetAccess(&access), L"Getting access of token", __LINE__);
    if (!access)
        ThrowIfFailed(E_POINTER, L"Getting access of token", __LINE__);
    return access;
}

// Fills an empty destination the way its (new) type asks; false for a type that cannot be copied.
BOOL CopyIntoEmptyMedium(CLIPFORMAT format, STGMEDIUM* destination, const STGMEDIUM* source)
{
    switch (source->tymed) {
    case TYMED_FILE: {
        if (!source->lpszFileName)
            return FALSE;
        // Copies the name, not the file. The buffer comes from the COM task allocator because
        // ReleaseStgMedium returns it there; a name of two characters needs (2 + 1) * 2 = 6 bytes.
        size_t bytes = (wcslen(source->lpszFileName) + 1) * sizeof(wchar_t);
        auto name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!name)
            return FALSE;
        memcpy(name, source->lpszFileName, bytes);
        destination->lpszFileName = name;
        return TRUE;
    }
    case TYMED_ISTREAM:
    case TYMED_ISTORAGE:
        // Shared: the destination holds one more reference, released with the medium.
        destination->pUnkForRelease = nullptr;
        // The stream and storage pointers share a union and both derive from IUnknown, so this
        // assignment and AddRef serve either type.
        destination->pstm = source->pstm;
        if (destination->pstm)
            destination->pstm->AddRef();
        return TRUE;
    case TYMED_MFPICT: {
        // Two levels are copied, the METAFILEPICT block and the metafile its hMF refers to. With
        // the block alone, both mediums would own one metafile and release it twice.
        HGLOBAL copy = CopyGlobalMemory(NULL, source->hMetaFilePict);
        if (!copy)
            return FALSE;
        auto picture = static_cast<METAFILEPICT*>(GlobalLock(copy));
        if (!picture) {
            GlobalFree(copy);
            return FALSE;
        }
        picture->hMF = CopyMetaFileW(picture->hMF, nullptr);
        bool copied = picture->hMF != NULL;
        GlobalUnlock(copy);
        if (!copied) {
            GlobalFree(copy);
            return FALSE;
        }
        destination->hMetaFilePict = copy;
        return TRUE;
    }
    default:
        (void)format;
        return FALSE;
    }
}

// The shell's data object over items of the desktop. Shells whose SHCreateDataObject is missing or a stub
// still hand out the same object through the desktop folder's UI objects.
HRESULT CreateDesktopDataObject(PCIDLIST_ABSOLUTE desktop, std::vector<PCUITEMID_CHILD>& children, IDataObject** data)
{
    HRESULT hr = SHCreateDataObject(desktop, UINT(children.size()), children.data(), nullptr, IID_IDataObject,
                                    reinterpret_cast<void**>(data));
    if (SUCCEEDED(hr) && *data)
        return hr;
    IShellFolder* folder = nullptr;
    if (FAILED(SHGetDesktopFolder(&folder)))
        return hr;
    HRESULT viaFolder = folder->GetUIObjectOf(nullptr, UINT(children.size()), children.data(), IID_IDataObject, nullptr,
                                              reinterpret_cast<void**>(data));
    folder->Release();
    return SUCCEEDED(viaFolder) && *data ? viaFolder : hr;
}

} // namespace

// Until both items and a provider are set, OnRenderGlobalData leaves requests to the base class.
// The token list exists from the start but is filled by GetTokens at the first request that needs
// it. The provider is a plain pointer this class does not delete, so it must stay valid while data
// can be requested.
CFileListDataSource::CFileListDataSource()
    : m_bPrepared(false),
      m_bExtract(false),
      m_tokenList(TREEWALK::CreateItemTokenList()),
      m_pTokenProvider(nullptr)
{
}

CFileListDataSource::~CFileListDataSource()
{
    FreeIdLists();
}

// The shell allocated these lists with the COM task allocator, so dropping the vector alone would
// leak them. After the reset a second call does nothing.
void CFileListDataSource::FreeIdLists()
{
    if (!m_pIdLists)
        return;
    for (LPITEMIDLIST idList : *m_pIdLists)
        CoTaskMemFree(idList);
    m_pIdLists.reset();
}

// Fills the token list on first use and hands out the same list afterwards, so both formats share
// one preparation. The list stays owned by this object. A cancelled preparation that reports
// S_FALSE is not an error here: the code reaches the caller together with an emptied list, and the
// next request tries again.
HRESULT CFileListDataSource::GetTokens(INTERNAL_IFC::IItemTokenList** tokens)
{
    HRESULT hr = S_OK;
    try {
        if (!tokens)
            ThrowIfFailed(E_POINTER, L"Retrieving tokens", __LINE__);
        if (m_tokenList->GetCount() != 0 || m_items.empty() || !m_pTokenProvider) {
            *tokens = m_tokenList.get();
            return S_OK;
        }
        hr = m_pTokenProvider->GetTokenList(&m_items, m_tokenList.get());
        // What a failed or cancelled preparation left must not pass for prepared tokens next time.
        if (hr != S_OK)
            m_tokenList->Clear();
        ThrowIfFailed(hr, L"Retrieving tokens", 154);
        *tokens = m_tokenList.get();
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Builds the requested format on demand. Success caches the block and gives the caller a copy. A
// failure, which includes a cancelled preparation, empties the whole data source and returns
// FALSE.
BOOL CFileListDataSource::OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal)
{
    if (m_items.empty() || !m_pTokenProvider)
        return COleDataSource::OnRenderGlobalData(lpFormatEtc, phGlobal);
    BOOL result = FALSE;
    HRESULT hr = S_OK;
    try {
        const CLIPFORMAT format = lpFormatEtc->cfFormat;
        HGLOBAL data = NULL;
        // With m_bExtract set and m_bPrepared not, no tokens are prepared. CF_HDROP is then
        // answered with placeholder paths, while a request for the shell ID list gets no data and
        // fails.
        if (m_bPrepared || !m_bExtract) {
            INTERNAL_IFC::IItemTokenList* tokens = nullptr;
            hr = GetTokens(&tokens);
            ThrowIfFailed(hr, L"Retrieving tokens", 237);
            // A cancelled preparation gives no data rather than the part that was done.
            if (hr == S_OK && format == CF_HDROP)
                data = RenderDropFiles(tokens);
            else if (hr == S_OK && format == GetShellIdListFormat())
                ThrowIfFailed(RenderShellIdList(tokens, &data), L"Generating mem from shell id list", 246);
        } else if (format == CF_HDROP) {
            data = RenderTempPlaceholders();
        }
        if (!data)
            ThrowIfFailed(E_FAIL, L"Generating file data", 279);
        // The cache takes over this block, so the caller needs one of its own; sharing the handle
        // would free it twice.
        CacheGlobalData(format, data);
        HGLOBAL copy = CopyGlobalMemory(*phGlobal, data);
        if (!copy)
            ThrowIfFailed(E_OUTOFMEMORY, L"Copying file data", __LINE__);
        *phGlobal = copy;
        result = TRUE;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    if (!result)
        Empty();
    return result;
}

// Offers one path per item without writing anything there. The temporary name serves to learn the
// folder, so its own file is deleted right away.
HGLOBAL CFileListDataSource::RenderTempPlaceholders()
{
    CString file, folder;
    ThrowIfFailed(CreateTempFileName(&file, &folder), L"Getting temp path", 260);
    (void)TREEWALK::DeleteTempFile(file);
    std::vector<CString> paths;
    paths.reserve(m_items.size());
    for (const auto& item : m_items) {
        CResultItemWrapper wrapper(item);
        CString path;
        // A name that would not stay below the folder (empty, or a device name) is offered under a
        // temporary name instead; the drop replaces these paths anyway.
        if (FAILED(JoinBelowFolder(folder, GetSafeItemName(wrapper), &path)))
            ThrowIfFailed(CreateTempFileName(&path, nullptr), L"Getting temp path", __LINE__);
        paths.push_back(path);
    }
    std::vector<BYTE> list;
    MakeDoubleNulList(paths, list);
    return MakeDropFiles(int(paths.size()), list);
}

BOOL CFileListDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium)
{
    // Both formats are offered in global memory, which the base hands to OnRenderGlobalData.
    return COleDataSource::OnRenderData(lpFormatEtc, lpStgMedium);
}

// With bRelease set the medium belongs to this object and must be freed even though it is not
// used; otherwise it stays the caller's.
BOOL CFileListDataSource::OnSetData(LPFORMATETC, LPSTGMEDIUM lpStgMedium, BOOL bRelease)
{
    // What a drop target reports back (drop effects, paste results) changes nothing here.
    if (bRelease && lpStgMedium)
        ReleaseStgMedium(lpStgMedium);
    return TRUE;
}

HGLOBAL CFileListDataSource::RenderDropFiles(INTERNAL_IFC::IItemTokenList* tokens)
{
    if (!tokens || tokens->GetCount() == 0)
        return NULL;
    if (FAILED(CollectFilePaths(tokens)))
        return NULL;
    return MakeDropFiles(tokens->GetCount(), m_fileList);
}

HRESULT CFileListDataSource::CollectFilePaths(INTERNAL_IFC::IItemTokenList* tokens)
{
    HRESULT hr = S_OK;
    try {
        // The access objects are held in a member so that they outlive this call; the next call
        // replaces them.
        m_accessTokens.clear();
        int count = tokens ? tokens->GetCount() : 0;
        m_accessTokens.reserve(size_t(count));
        std::vector<CString> paths;
        paths.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            boost::shared_ptr<IAccessToken> access = TokenAccess(tokens, i);
            m_accessTokens.push_back(access);
            paths.push_back(StripLongPathPrefix(access->GetPath()));
        }
        MakeDoubleNulList(paths, m_fileList);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Lets the shell build the array: paths become ID lists, these become a shell data object, and its
// data is copied into a block the caller then owns. The output is set last, so a failure leaves it
// untouched.
HRESULT CFileListDataSource::RenderShellIdList(INTERNAL_IFC::IItemTokenList* tokens, HGLOBAL* data)
{
    HRESULT hr = S_OK;
    // Declared outside the try so that the cleanup below serves success and failure alike, with
    // null marking what was not obtained.
    PIDLIST_ABSOLUTE desktop = nullptr;
    IDataObject* shellData = nullptr;
    STGMEDIUM shellMedium = {};
    try {
        if (!data || !tokens)
            ThrowIfFailed(E_POINTER, L"Generating shell id list", __LINE__);
        std::vector<CString> paths;
        GetTokenPaths(tokens, paths);
        ThrowIfFailed(CreateIdLists(paths), L"Creating file id list", 435);
        ThrowIfFailed(SHGetKnownFolderIDList(FOLDERID_Desktop, 0x4000, nullptr, &desktop), L"Getting computer folder",
                      440);
        // Below the desktop an absolute ID list is also a child ID list.
        std::vector<PCUITEMID_CHILD> children(m_pIdLists->begin(), m_pIdLists->end());
        ThrowIfFailed(CreateDesktopDataObject(desktop, children, &shellData), L"Getting data object", 444);
        FORMATETC format = {GetShellIdListFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        ThrowIfFailed(shellData->GetData(&format, &shellMedium), L"Getting shell id list", 455);
        // The shell's medium is released below, so its block is copied out first. TYMED_NULL tells
        // CopyStgMedium that there is nothing to reuse.
        STGMEDIUM copy = {};
        copy.tymed = TYMED_NULL;
        if (!CopyStgMedium(format.cfFormat, &copy, &shellMedium))
            ThrowIfFailed(E_FAIL, L"Copying CFSTR_SHELLIDLIST", 459);
        *data = copy.hGlobal;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    if (shellMedium.tymed != TYMED_NULL)
        ReleaseStgMedium(&shellMedium);
    if (shellData)
        shellData->Release();
    CoTaskMemFree(desktop);
    return hr;
}

HRESULT CFileListDataSource::CreateIdLists(const std::vector<CString>& paths)
{
    HRESULT hr = S_OK;
    try {
        FreeIdLists();
        m_pIdLists.reset(new std::vector<LPITEMIDLIST>());
        // With the space reserved, the push_back below cannot run out of memory and lose the list
        // just obtained.
        m_pIdLists->reserve(paths.size());
        for (const CString& path : paths) {
            PIDLIST_ABSOLUTE idList = nullptr;
            HRESULT parsed = SHParseDisplayName(path, nullptr, &idList, 0, nullptr);
            if (FAILED(parsed)) {
                // A path the parser rejects may still be reachable as a shell item. If that fails
                // too, the parser's error is the one reported.
                IShellItem* item = nullptr;
                if (FAILED(GetShellItemForPath(path, &item)))
                    ThrowIfFailed(parsed, L"Parsing name", 721);
                hr = SHGetIDListFromObject(item, &idList);
                // Released before the check, because a throw would skip it.
                item->Release();
                ThrowIfFailed(hr, L"Getting id list from shell item", 718);
            }
            m_pIdLists->push_back(idList);
        }
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

CLIPFORMAT GetShellIdListFormat()
{
    // Registering the same name again gives the same number, so one call per process is enough.
    static const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_SHELLIDLIST));
    return format;
}

// Unlike CollectFilePaths, this keeps no access objects and catches nothing: a failing token
// throws to the caller and leaves the paths partly filled.
void GetTokenPaths(INTERNAL_IFC::IItemTokenList* tokens, std::vector<CString>& paths)
{
    paths.clear();
    int count = tokens ? tokens->GetCount() : 0;
    paths.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        paths.push_back(StripLongPathPrefix(TokenAccess(tokens, i)->GetPath()));
}

// Joins header and list in one movable block that the caller owns. The count only tells whether
// there is anything to offer; it is not stored, as readers stop at the double NUL. A list of 22
// bytes asks for 20 + 22 = 42 bytes and starts at byte 20.
HGLOBAL MakeDropFiles(int count, const std::vector<BYTE>& doubleNulList)
{
    if (count < 1)
        return NULL;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CDropFilesHeader) + doubleNulList.size());
    if (!block)
        return NULL;
    auto bytes = static_cast<BYTE*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return NULL;
    }
    CDropFilesHeader header = {sizeof(CDropFilesHeader), 0, 0, 0, 1};
    memcpy(bytes, &header, sizeof(header));
    if (!doubleNulList.empty())
        memcpy(bytes + sizeof(header), doubleNulList.data(), doubleNulList.size());
    GlobalUnlock(block);
    return block;
}

// An empty destination (TYMED_NULL) takes on the source's type and receives new contents. A filled
// one must already have that type, and its contents are overwritten where the type allows it.
BOOL CopyStgMedium(CLIPFORMAT format, STGMEDIUM* destination, const STGMEDIUM* source)
{
    if (!destination || !source)
        return FALSE;
    if (destination->tymed == TYMED_NULL) {
        switch (source->tymed) {
        case TYMED_HGLOBAL:
        case TYMED_GDI:
        case TYMED_ENHMF:
            // These types start with a null handle and go on to the second switch; the others are
            // finished by CopyIntoEmptyMedium.
            destination->tymed = source->tymed;
            destination->hGlobal = NULL;
            destination->pUnkForRelease = nullptr;
            break;
        default:
            if (!CopyIntoEmptyMedium(format, destination, source))
                return FALSE;
            // Set after the copy succeeded, so a failure leaves the destination marked as empty.
            destination->tymed = source->tymed;
            destination->pUnkForRelease = nullptr;
            return TRUE;
        }
    }
    if (destination->tymed != source->tymed)
        return FALSE;
    switch (source->tymed) {
    case TYMED_HGLOBAL: {
        HGLOBAL copy = CopyGlobalMemory(destination->hGlobal, source->hGlobal);
        if (!copy)
            return FALSE;
        destination->hGlobal = copy;
        return TRUE;
    }
    case TYMED_FILE:
        return destination->lpszFileName && source->lpszFileName &&
               CopyFileW(source->lpszFileName, destination->lpszFileName, FALSE);
    case TYMED_ISTREAM: {
        if (!destination->pstm || !source->pstm)
            return FALSE;
        STATSTG stat = {};
        if (FAILED(source->pstm->Stat(&stat, STATFLAG_NONAME)))
            return FALSE;
        LARGE_INTEGER start = {};
        // Both streams are rewound first, so the copy does not depend on where they stood, and
        // again afterwards, so the next reader starts at byte 0. The source's former position is
        // not restored.
        source->pstm->Seek(start, STREAM_SEEK_SET, nullptr);
        destination->pstm->Seek(start, STREAM_SEEK_SET, nullptr);
        HRESULT hr = source->pstm->CopyTo(destination->pstm, stat.cbSize, nullptr, nullptr);
        source->pstm->Seek(start, STREAM_SEEK_SET, nullptr);
        destination->pstm->Seek(start, STREAM_SEEK_SET, nullptr);
        return SUCCEEDED(hr);
    }
    case TYMED_ISTORAGE:
        return destination->pstg && source->pstg &&
               SUCCEEDED(source->pstg->CopyTo(0, nullptr, nullptr, destination->pstg));
    case TYMED_GDI:
    case TYMED_ENHMF:
        // Only into a destination that holds nothing yet: an existing handle would be leaked.
        if (destination->hGlobal != NULL)
            return FALSE;
        // OleDuplicateData chooses how to copy by the clipboard format, which is why this function
        // needs it as a parameter.
        destination->hGlobal = static_cast<HGLOBAL>(OleDuplicateData(source->hGlobal, format, 0));
        return destination->hGlobal != NULL;
    // A metafile picture gets here only when the destination was already filled, and is refused.
    default:
        return FALSE;
    }
}
