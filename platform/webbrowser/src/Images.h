#pragma once
// Pictures of a document: local PNG, ICO and BMP files decoded once through WIC into premultiplied DIBs.
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace wb {

class Images {
public:
    ~Images();
    // The index of the decoded file; -1 when it cannot be read or decoded.
    int Load(const std::wstring& path);
    SIZE Size(int index) const;
    void Draw(HDC dc, int index, const RECT& target) const;

private:
    struct Picture {
        HBITMAP bitmap;
        SIZE size;
    };
    std::vector<Picture> m_pictures;
    std::map<std::wstring, int> m_byPath;
};

// What a document may open: the local path an address names, or empty for anything else (remote addresses,
// network shares, scripts). Relative addresses are taken against baseFolder, when there is one.
std::wstring LocalPathOf(const std::wstring& address, const std::wstring& baseFolder);

}  // namespace wb
