// Files of the tree's samples/ folder, found from this header's place in the tree (tests/panekit/Viewer/).
#pragma once
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The Windows path of a sample: the tree is mounted as drive Z: under Wine.
inline std::wstring SamplePath(const char* relative)
{
    std::string tree = __FILE__;
    for (int up = 0; up < 4; ++up)
        tree = tree.substr(0, tree.find_last_of("/\\"));
    std::string path = tree + "/samples/" + relative;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return std::wstring(path.begin(), path.end());
}

inline std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string SampleBytes(const char* relative)
{
    return ReadAll(SamplePath(relative));
}

} // namespace
