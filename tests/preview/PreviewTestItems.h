/*
 * Supplies the preview tests with files, items and receivers they can steer and then inspect. A
 * test makes files through CPictureFolder, turns the returned paths into items with MakeItem, and
 * gets back to the concrete class through AsFileItem when it needs to set a hit count or drop the
 * token. CCountingContainer and CNoticeWindow gather what happens to those items, and CellCentre
 * reads back the colour that was drawn. Notices identify an item by its address alone, so the
 * items must stay alive until the notices are checked. The picture folder should outlive users of
 * its files, because its destructor deletes them.
 */
#pragma once
// Result items over real files the tests make (pictures, an icon, a text file, a broken picture), a container
// that counts its file openings, and a window that records the image notices it gets.
#include <afxwin.h>
#include <atlimage.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include "AppMessages.h"
#include "ContainerItem.h"
#include "FileListDocument.h"
#include "ItemTokens.h"
#include "Settler.h"
#include "TestSupport.h"

namespace PreviewTest {

class CFileToken : public IAccessToken {
public:
    explicit CFileToken(const CString& path) : m_path(path) {}
    bool IsTemporary() override { return false; }
    CString GetPath() override { return m_path; }

private:
    CString m_path;
};

// Keeps integer properties only. Text and objects are accepted and dropped, so HasProperty stays
// false for an id that was set through SetText or SetObject alone.
class CHitCountCache : public IItemPropertyCache {
public:
    bool HasProperty(int id) override { return m_values.count(id) != 0; }
    void RemoveProperty(int id) override { m_values.erase(id); }
    void Clear() override { m_values.clear(); }
    // A null pointer stores 0 rather than removing the entry, so HasProperty then answers true.
    void SetValue(int id, const int64_t* value) override { m_values[id] = value ? *value : 0; }
    void SetObject(int, const boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>&) override {}
    int GetCount() override { return int(m_values.size()); }
    void SetText(int, const CString&) override {}
    bool GetText(int, CString*) override { return false; }
    bool GetValue(int id, int64_t* value) override
    {
        auto found = m_values.find(id);
        // A missing id leaves the caller's value untouched, so the result must be checked before
        // the value is read.
        if (found == m_values.end())
            return false;
        *value = found->second;
        return true;
    }
    bool GetObject(int, boost::shared_ptr<INTERNAL_IFC::IUnknownIfc>*) override { return false; }

private:
    std::map<int, int64_t> m_values;
};

// A file or folder of the file system, its token made already (as the preview window prepares them).
class CFileItem : public INTERNAL_IFC::IContainerItem,
                  public INTERNAL_IFC::IContainerItemAttributes,
                  public INTERNAL_IFC::ITokenizableItem,
                  public INTERNAL_IFC::IContainerItemCache {
public:
    CFileItem(const CString& path, bool folder, bool fileSystem)
        : m_path(path),
          m_folder(folder),
          m_fileSystem(fileSystem),
          m_token(new CFileToken(path))
    {
        // The counter is shared by all items of the process and starts at 1, so no item gets id 0,
        // and two items over the same path still have different ids.
        static uint64_t next = 1;
        m_id = next++;
    }
    // Writes straight into the cache that GetCache exposes, so a reader of the cache sees the
    // count at once.
    void SetHitCount(int64_t count) { m_cache.SetValue(ITEMPROP_HIT_COUNT, &count); }
    // From here on GetAccessToken hands out an empty pointer, which lets a test show an item whose
    // token is not there. Copies handed out earlier keep the old token alive.
    void DropToken() { m_token.reset(); }

    uint64_t GetId() override { return m_id; }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override { return nullptr; }
    CString GetName() override
    {
        // Without a backslash ReverseFind gives -1 and Mid(0) returns the whole path. For
        // C:\a\b.png the slash is at 4 and Mid(5) gives b.png.
        const int slash = m_path.ReverseFind(L'\\');
        return m_path.Mid(slash + 1);
    }
    // Size and times are fixed answers, not read from the file on disk, so they stay the same
    // whatever the test writes there.
    uint64_t GetSize() override { return 0; }
    HRESULT GetModifiedTime(FILETIME*) override { return E_FAIL; }
    HRESULT GetCreatedTime(FILETIME*) override { return E_FAIL; }
    DWORD GetAttributeFlags() override { return m_folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL; }
    bool IsFolder() override { return m_folder; }
    // Rests on the same flag as IsFileSystemItem, so the two answers cannot disagree.
    int GetItemKind() override
    {
        return m_fileSystem ? INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM : INTERNAL_IFC::ITEM_KIND_VIRTUAL;
    }
    CString GetFullPath() override { return m_path; }
    CString GetLocationSuffix() override { return CString(); }
    CString GetExtension() override
    {
        // Searches the name and not the full path, so a dot in a folder name is not taken for the
        // start of an extension. The result has no dot: a.tar.gz gives gz, and a name without a
        // dot gives an empty string.
        const int dot = GetName().ReverseFind(L'.');
        return dot < 0 ? CString() : GetName().Mid(dot + 1);
    }
    CString GetTypeName() override { return CString(); }
    bool IsReadOnly() override { return false; }
    HRESULT GetAccessedTime(FILETIME*) override { return E_FAIL; }
    uint64_t GetCompressedSize() override { return 0; }
    bool IsHidden() override { return false; }
    int GetEncoding() override { return -1; }
    boost::shared_ptr<INTERNAL_IFC::IResultSource> GetSource() override { return nullptr; }

    HRESULT CreateToken(boost::shared_ptr<INTERNAL_IFC::IItemToken>*, INTERNAL_IFC::ITokenExtractParms*,
                        INTERNAL_IFC::IWorkProgress*) override
    {
        return E_NOTIMPL;
    }
    // The token made in the constructor is the one way to get access here, as CreateToken answers
    // E_NOTIMPL.
    void GetAccessToken(boost::shared_ptr<IAccessToken>* token) override { *token = m_token; }
    bool IsFileSystemItem() override { return m_fileSystem; }

    // The cache is a member of the item, so this pointer is valid only while the item lives.
    IItemPropertyCache* GetCache() override { return &m_cache; }

private:
    CString m_path;
    bool m_folder, m_fileSystem;
    boost::shared_ptr<IAccessToken> m_token;
    uint64_t m_id = 0;
    CHitCountCache m_cache;
};

inline boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeItem(const CString& path, bool folder = false,
                                                                bool fileSystem = true)
{
    boost::shared_ptr<CFileItem> item = boost::make_shared<CFileItem>(path, folder, fileSystem);
    // Shares ownership with the first pointer but holds the address of the IContainerItem part, so
    // the whole CFileItem lives until the last such interface pointer is gone.
    return boost::shared_ptr<INTERNAL_IFC::IContainerItem>(item,
                                                           static_cast<INTERNAL_IFC::IContainerItem*>(item.get()));
}

inline CFileItem* AsFileItem(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    // Gives null for an empty pointer or an item of another class. The raw pointer owns nothing,
    // so the caller must keep the shared one.
    return dynamic_cast<CFileItem*>(item.get());
}

// A container over a blank configuration; OpenItemFile is counted and answers openResult.
class CCountingContainer : public IFileListContainer {
public:
    CCountingContainer()
    {
        HRESULT hr = SETTLER::CreateBlankConfigDataMgr(m_config);
        (void)hr;
    }
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetConfig() override { return m_config; }
    // The same object as GetConfig returns, so a setting written through one is seen through the
    // other.
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> GetListConfig() override { return m_config; }
    HWND GetMenuOwner(HWND suggested) override { return suggested; }
    bool CanModifyItems(const std::vector<boost::shared_ptr<INTERNAL_IFC::IContainerItem>>&) override { return false; }
    HWND GetCommandWindow(WPARAM) override { return nullptr; }
    void GetViewerSearch(boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>* search) override { search->reset(); }
    void SetViewerSearch(const boost::shared_ptr<INTERNAL_IFC::ISimpleSearch>&) override {}
    HRESULT OpenItemFile(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>&,
                         boost::shared_ptr<ITextLineList>* hits) override
    {
        // Counted before the answer is chosen, so failed openings count too. The hits are emptied
        // even when a test sets openResult to a success code.
        ++opened;
        hits->reset();
        return openResult;
    }

    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
    int opened = 0;
    HRESULT openResult = E_FAIL;
};

// A hidden top-level window that records the WM_APP_THUMBNAIL_READY notices posted to it.
class CNoticeWindow {
public:
    // One decoded message. The item is kept as a bare address that holds no reference, so it is
    // good for comparing but not for reaching the item.
    struct Notice {
        int index;
        int mode;
        LPARAM item;
    };
    CNoticeWindow()
    {
        // The static makes the class registration run once per process, however many of these
        // windows are created.
        static const ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"PreviewTestNotices";
            return RegisterClassW(&wc);
        }();
        (void)atom;
        hwnd = CreateWindowExW(0, L"PreviewTestNotices", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
        // Proc finds the object through this slot. Messages sent while the window is being created
        // arrive before it is set and go on to DefWindowProcW.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CNoticeWindow()
    {
        // The handle is public and a test may have destroyed the window already. DestroyWindow
        // works only on the thread that created the window, so the object must end on that thread.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    // Matches on the address of the IContainerItem part, so the sender must have put that same
    // pointer in lParam. Posted notices show up here only after the thread has dispatched its
    // messages.
    std::vector<Notice> For(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) const
    {
        std::vector<Notice> found;
        for (const Notice& notice : notices)
            if (notice.item == reinterpret_cast<LPARAM>(item.get()))
                found.push_back(notice);
        return found;
    }

    HWND hwnd = nullptr;
    std::vector<Notice> notices;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP_THUMBNAIL_READY) {
            // The low three bits of wParam are the mode and the rest is the index: 42 is 5 * 8 +
            // 2, so index 5 and mode 2. The DWORD cast makes the shift unsigned.
            if (auto* self = reinterpret_cast<CNoticeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
                self->notices.push_back(Notice{int(DWORD(wParam) >> 3), int(wParam & 7), lParam});
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

// A fresh folder under the temporary folder, removed with its files.
class CPictureFolder {
public:
    CPictureFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        // GetTempPathW ends its path with a backslash, so none is added. The process id keeps
        // parallel runs apart, and the counter keeps folders within one run apart.
        m_folder.Format(L"%spreview-tests-%lu-%d", temp, GetCurrentProcessId(), ++counter);
        CreateDirectoryW(m_folder, nullptr);
    }
    ~CPictureFolder()
    {
        // RemoveDirectoryW removes only empty folders, so files go first, then the subfolders
        // newest first, so that a nested one goes before its parent, and the main folder last. A
        // file the test has made in another way must be passed to Track, or its folder stays.
        for (const CString& file : m_files)
            DeleteFileW(file);
        for (auto it = m_folders.rbegin(); it != m_folders.rend(); ++it)
            RemoveDirectoryW(*it);
        RemoveDirectoryW(m_folder);
    }
    CString Path(const wchar_t* name) const { return m_folder + L"\\" + name; }
    // A file made elsewhere, removed with the folder.
    void Track(const CString& path) { m_files.push_back(path); }

    // A picture of one colour (with a frame of another when frame differs), in the format of the name's
    // extension (png, jpg, bmp).
    CString Picture(const wchar_t* name, int width, int height, COLORREF color, COLORREF frame = CLR_INVALID)
    {
        ATL::CImage image;
        image.Create(width, height, 24);
        HDC dc = image.GetDC();
        RECT all = {0, 0, width, height};
        // The whole area gets the frame colour first, and the inner rectangle is then painted over
        // it.
        HBRUSH brush = CreateSolidBrush(frame == CLR_INVALID ? color : frame);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        if (frame != CLR_INVALID) {
            // The frame is an eighth of each side: at a width of 80 the inner part runs from 10 to
            // 70. Below 8 pixels the eighth is 0, and no frame is left in that direction.
            RECT inner = {width / 8, height / 8, width - width / 8, height - height / 8};
            brush = CreateSolidBrush(color);
            FillRect(dc, &inner, brush);
            DeleteObject(brush);
        }
        // Pairs with GetDC above, and must come before the image is destroyed.
        image.ReleaseDC();
        const CString path = Path(name);
        image.Save(path);
        m_files.push_back(path);
        return path;
    }
    // A GIF of one colour, written here (the platform's encoders write no GIF from 24-bit pixels).
    CString Gif(const wchar_t* name, int width, int height, COLORREF color)
    {
        std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
        // Little-endian, as GIF wants its sizes.
        auto put16 = [&](int v) {
            bytes.push_back(uint8_t(v));
            bytes.push_back(uint8_t(v >> 8));
        };
        put16(width);
        put16(height);
        // 0x80 announces a global colour table of two entries. Entry 0 is the wanted colour and
        // entry 1 is black, so a picture made of zero indices shows one colour.
        bytes.insert(bytes.end(), {0x80, 0, 0, GetRValue(color), GetGValue(color), GetBValue(color), 0, 0, 0});
        bytes.push_back(0x2C);
        put16(0);
        put16(0);
        put16(width);
        put16(height);
        bytes.push_back(0);
        // The LZW minimum code size of 2 makes 4 the clear code and 5 the end code, and codes
        // start out three bits wide.
        bytes.push_back(2);
        // Three-bit codes: a clear code before every two pixels keeps the table from growing.
        std::vector<uint8_t> data;
        uint32_t bits = 0;
        int count = 0;
        auto code = [&](uint32_t c) {
            // Codes are packed from the low bit up, and whole bytes are moved out as they fill.
            // Two pixels give the codes 4, 0, 0, 5, which become the bytes 0x04 and 0x0A, the
            // second one pushed after the loop as the remainder.
            bits |= c << count;
            count += 3;
            while (count >= 8) {
                data.push_back(uint8_t(bits));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int i = 0; i < width * height; ++i) {
            if (i % 2 == 0)
                code(4);
            code(0);
        }
        code(5);
        if (count)
            data.push_back(uint8_t(bits));
        // GIF stores the data in blocks of at most 255 bytes, each after its length, and a zero
        // length ends them. 256 bytes become a block of 255 and a block of 1.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            bytes.push_back(uint8_t(n));
            bytes.insert(bytes.end(), data.begin() + at, data.begin() + at + n);
        }
        bytes.push_back(0);
        bytes.push_back(0x3B);
        return Bytes(name, bytes);
    }
    CString Bytes(const wchar_t* name, const std::vector<uint8_t>& bytes)
    {
        const CString path = Path(name);
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
        m_files.push_back(path);
        return path;
    }
    // Writes the characters as they are, with no byte order mark and no line end conversion, up to
    // the first zero byte. Content that holds zero bytes has to go through Bytes.
    CString Text(const wchar_t* name, const char* text)
    {
        const CString path = Path(name);
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
        CloseHandle(file);
        m_files.push_back(path);
        return path;
    }
    // A PNG signature followed by bytes no decoder reads.
    CString Broken(const wchar_t* name) { return Text(name, "\x89PNG\r\n\x1a\n this picture was cut short"); }
    // A 32 by 32 icon of one colour, 32 bits with alpha.
    CString Icon(const wchar_t* name, COLORREF color)
    {
        const int size = 32;
        std::vector<uint8_t> bytes;
        auto put16 = [&](uint16_t v) {
            bytes.push_back(uint8_t(v));
            bytes.push_back(uint8_t(v >> 8));
        };
        auto put32 = [&](uint32_t v) {
            put16(uint16_t(v));
            put16(uint16_t(v >> 16));
        };
        // 4096 bytes of pixels, and a mask of 32 rows with one bit per pixel, which is 4 bytes a
        // row and 128 in all. With the 40-byte bitmap header the image takes 4264 bytes.
        const uint32_t pixels = size * size * 4, mask = size * 4, image = 40 + pixels + mask;
        put16(0);
        put16(1);
        put16(1);
        bytes.push_back(size);
        bytes.push_back(size);
        bytes.push_back(0);
        bytes.push_back(0);
        put16(1);
        put16(32);
        put32(image);
        // The offset of the image data: 6 bytes of icon header plus one directory entry of 16.
        put32(22);
        put32(40);
        put32(size);
        // The height in an icon's bitmap header covers the pixels and the mask together, so it is
        // 64 for a 32-row icon.
        put32(size * 2);
        put16(1);
        put16(32);
        put32(0);
        put32(pixels + mask);
        put32(0);
        put32(0);
        put32(0);
        put32(0);
        for (int i = 0; i < size * size; ++i)
            put32(0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
        // A mask of zeros leaves every pixel visible.
        for (uint32_t i = 0; i < mask; ++i)
            bytes.push_back(0);
        const CString path = Path(name);
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
        m_files.push_back(path);
        return path;
    }
    CString Folder(const wchar_t* name)
    {
        const CString path = Path(name);
        CreateDirectoryW(path, nullptr);
        // Creation order matters to the destructor, so a parent folder must be made before the
        // folders inside it.
        m_folders.push_back(path);
        return path;
    }

private:
    CString m_folder;
    std::vector<CString> m_files;
    std::vector<CString> m_folders;
};

// The colour at the centre of a cell of an image list, drawn as the preview draws it.
inline COLORREF CellCentre(HIMAGELIST list, int index)
{
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP target = TestSupport::CreateTopDownDib(dc, cx, cy, &bits);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all = {0, 0, cx, cy};
    // The black ground makes the result predictable: a fully transparent centre reads as black,
    // and a half transparent one is blended with black.
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    // Zero for both extents draws the cell at its full size, so the centre of the target is the
    // centre of the cell.
    ImageList_DrawEx(list, index, dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_NORMAL);
    const COLORREF color = GetPixel(dc, cx / 2, cy / 2);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return color;
}

} // namespace PreviewTest
