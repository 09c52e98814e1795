#pragma once
// The library-wide small-icon list of the result lists: one image per distinct shell icon. Workers add and
// overwrite images while the UI thread draws, so every change and every draw takes the list's own lock.
#include <afxcmn.h>
#include <cstdint>
#include <unordered_map>
#include <boost/shared_ptr.hpp>

#include "VNCriticalSection.h"

// The FNV-1a hash of a key's eight bytes, little-endian.
struct CIconKeyHash
{
    size_t operator()(int64_t key) const;
};

class CCustomImageList : public CImageList
{
public:
    // Keys of the stock icons; never met by a shell key.
    static const int kFileStockKey = -1;
    static const int kFolderStockKey = -4;

    CCustomImageList();
    ~CCustomImageList() override;

    // Makes the list for the screen's colour depth; false when Windows could not.
    bool CreateForScreen();
    // The shell's system image index, with bit 32 set for a link.
    static int64_t MakeKey(int iconIndex, bool link);

    // The image of the key; a new image only when the key is new. Negative on failure.
    int AddIcon(HICON icon, int iconIndex, bool link);
    // Overwrites the key's image with the icon, or adds it when the key is new.
    int ReplaceIcon(HICON icon, int iconIndex, bool link);
    // The recorded image of the key, -1 when absent.
    int FindIcon(int iconIndex, bool link);
    // Draws an image under the list's lock.
    bool DrawImage(HDC dc, int image, int x, int y, UINT style);
    int GetIconWidth() const { return m_iconWidth; }
    int GetIconHeight() const { return m_iconHeight; }
    CVNCriticalSection* GetLock() { return m_lock.get(); }

private:
    boost::shared_ptr<CVNCriticalSection> m_lock;
    std::unordered_map<int64_t, int, CIconKeyHash> m_keys;
    int m_iconWidth;
    int m_iconHeight;
};

// The process-wide small-icon list, made by the first file list document; null until then or when it failed.
CCustomImageList* GetSmallIconList();
CCustomImageList* GetOrCreateSmallIconList();
