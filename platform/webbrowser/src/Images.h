#pragma once
// Pictures of a document: local PNG, ICO and BMP files decoded once through WIC into premultiplied DIBs.
// All documents' decoded pictures share one memory budget: a picture that would pass it is not decoded
// (it keeps the size its element gives, as a missing one does) until others are let go.
#include <windows.h>
#include <cstdint>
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

    // The bytes all decoded pictures may take together, and those they take now.
    static const uint64_t kBudget = uint64_t(256) << 20;
    static uint64_t BytesInUse();
    // Tests: another budget; 0 for kBudget.
    static void SetBudgetForTests(uint64_t bytes);

private:
    struct Picture {
        HBITMAP bitmap;
        SIZE size;
        uint64_t bytes;
    };
    std::vector<Picture> m_pictures;
    std::map<std::wstring, int> m_byPath;
};

// What a document may open: the local path an address names, or empty for anything else (remote addresses,
// network shares, scripts). Relative addresses are taken against baseFolder, when there is one.
std::wstring LocalPathOf(const std::wstring& address, const std::wstring& baseFolder);

}  // namespace wb
