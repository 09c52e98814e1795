/*
 * Turns an Image into a PNG file and back, with zlib doing the compression and the checksums.
 * SavePng flattens the pixels into rows of RGB bytes, packs them into a single zlib stream and
 * wraps that in chunks, so the whole file exists in memory before it is opened for writing.
 * LoadPng runs the same path backwards: it walks the chunks, joins the packed data, inflates it
 * and undoes the row filters. Both report failure through the return value, false or an empty
 * Image.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <zlib.h>

namespace TestSupport {

namespace {

// Highest byte first, whatever the machine's own order: 7 becomes 0, 0, 0, 7.
void PutBe32(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

uint32_t GetBe32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Appends length, type, data and checksum. The length counts the data alone, so an empty IEND
// still takes 12 bytes.
void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBe32(out, static_cast<uint32_t>(crc));
}

// Picks whichever neighbour (left, above, above left) is nearest to a + b - c. For a=10, b=20,
// c=12 the estimate is 18 and the distances are 8, 2 and 6, so b wins. Ties go to a, then b;
// another order would decode some rows differently from how they were encoded.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

} // namespace

bool SavePng(const Image& image, const std::wstring& path)
{
    if (image.Empty())
        return false;
    std::vector<unsigned char> raw;
    // Each row is a filter byte plus three bytes per pixel: 7 x 3 pixels need 3 * 22 = 66 bytes.
    raw.reserve(static_cast<size_t>(image.height) * (image.width * 3 + 1));
    for (int y = 0; y < image.height; ++y) {
        // Filter 0 means the row's bytes are stored unchanged.
        raw.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
        }
    }
    // The worst-case size; compress2 replaces it with the size really used, to which the buffer is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    PutBe32(ihdr, static_cast<uint32_t>(image.width));
    PutBe32(ihdr, static_cast<uint32_t>(image.height));
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace methods, all 0.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});

    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    const bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so that the file is closed even after a short write; a failed final
    // flush also counts as failure.
    return fclose(f) == 0 && ok;
}

// Reads 8-bit RGB or RGBA PNGs without interlacing: what SavePng and the resource scripts write.
Image LoadPng(const std::wstring& path)
{
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return {};
    std::vector<unsigned char> file;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        file.insert(file.end(), buf, buf + n);
    fclose(f);
    if (file.size() < 8 || file[0] != 0x89 || file[1] != 'P')
        return {};

    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<unsigned char> packed;
    // 12 is the size of a chunk without data: length, type and checksum, four bytes each.
    for (size_t pos = 8; pos + 12 <= file.size();) {
        const uint32_t len = GetBe32(&file[pos]);
        const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        if (pos + 12 + len > file.size())
            return {};
        const unsigned char* data = &file[pos + 8];
        if (type == "IHDR") {
            width = GetBe32(data);
            height = GetBe32(data + 4);
            if (data[8] != 8 || data[12] != 0)
                return {};
            // Colour types other than RGB and RGBA give 0 channels and are refused.
            channels = data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
            if (!channels)
                return {};
        } else if (type == "IDAT") {
            // A PNG may split one zlib stream over several IDAT chunks, so they are joined before
            // inflating.
            packed.insert(packed.end(), data, data + len);
        }
        pos += 12 + len;
    }
    const size_t stride = static_cast<size_t>(width) * channels;
    std::vector<unsigned char> raw(height * (stride + 1));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // Without an IHDR the width is still 0 and the load ends here; a stream that inflates to fewer
    // bytes than the header promises is refused too.
    if (!width || uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return {};

    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<size_t>(width) * height);
    // The row above the first one counts as all zeros.
    std::vector<unsigned char> prev(stride, 0), cur(stride);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = &raw[y * (stride + 1)];
        const int filter = row[0];
        for (size_t i = 0; i < stride; ++i) {
            // The left neighbour is the same channel of the previous pixel, hence channels bytes
            // back; the first pixel has none and uses 0.
            const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
            const int b = prev[i];
            const int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
            int v = row[1 + i];
            switch (filter) {
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += Paeth(a, b, c); break;
            default: break;
            }
            // The cast keeps the sum modulo 256, as the filters require: 250 + 10 gives 4.
            cur[i] = static_cast<unsigned char>(v);
        }
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &cur[x * channels];
            // For RGBA the fourth byte is skipped, so alpha is dropped.
            image.pixels[static_cast<size_t>(y) * width + x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
        // The finished row becomes the one above; the old buffer is overwritten from the left
        // before any of it is read.
        prev.swap(cur);
    }
    return image;
}

} // namespace TestSupport
