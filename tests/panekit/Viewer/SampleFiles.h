// Files of the tree's samples/ folder, as the build copies them beside the test programs.
#pragma once
#include <windows.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The path of a sample: the build copies samples/ beside the programs (out\samples).
inline std::wstring SamplePath(const char* relative)
{
    wchar_t program[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring path(program, length);
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"samples\\";
    for (const char* c = relative; *c; ++c)
        path += *c == '/' ? L'\\' : wchar_t(*c);
    return path;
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
