// A fixed tree of 10,000 text files (about 200 MB, fixed seed) searched for a literal and for a regular
// expression, in MB/s, beside GNU grep's times over the same tree (measured natively by SearchBench.sh and
// handed in with --grep). Also the floor: the same files only opened and read.
//   SearchBench --make-tree DIR            makes the tree (kept while its stamp matches)
//   SearchBench --tree DIR --grep FILE     searches it and prints the figures and RESULT lines
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "ExpressionTypes.h"
#include "FileSearch.h"

using namespace SEEKWELL;

namespace {
const int kFolders = 100, kFilesPerFolder = 100;
const wchar_t kStamp[] = L"tree-v1-seed14-10000";
const wchar_t kLiteral[] = L"quixotic";
const wchar_t kRegex[] = L"quix[a-z]*c|zeph[0-9]{3}";

std::string Word(std::mt19937& random)
{
    static const char* syllables[] = {"ta", "ren", "lo", "mi", "ka", "sun", "de", "vor", "el", "pa", "tri",
                                      "no", "bel", "gan", "si", "ru", "fe", "ol", "man", "di"};
    std::string w;
    int n = 1 + int(random() % 3);
    for (int i = 0; i < n; ++i)
        w += syllables[random() % 20];
    return w;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

int MakeTree(const std::wstring& root)
{
    std::wstring stampPath = root + L"\\stamp.txt";
    std::vector<uint8_t> stamp;
    if (ReadWholeFile(stampPath, stamp, 1024) && std::wstring(stamp.begin(), stamp.end()) == kStamp) {
        printf("tree: kept\n");
        return 0;
    }
    CreateDirectoryW(root.c_str(), nullptr);
    std::mt19937 random(14);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 3000; ++i)
        vocabulary.push_back(Word(random));
    uint64_t total = 0;
    for (int f = 0; f < kFolders; ++f) {
        std::wstring folder = root + L"\\d" + std::to_wstring(f / 10);
        CreateDirectoryW(folder.c_str(), nullptr);
        folder += L"\\s" + std::to_wstring(f % 10);
        CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            size_t size = 4000 + random() % 32000;
            bool literal = random() % 50 == 0, regex = random() % 40 == 0;
            std::string text;
            text.reserve(size + 200);
            while (text.size() < size) {
                int words = 6 + int(random() % 9);
                for (int w = 0; w < words; ++w) {
                    text += vocabulary[random() % vocabulary.size()];
                    text += w + 1 < words ? ' ' : '\n';
                }
                if (literal && random() % 200 == 0)
                    text += "a quixotic line\n";
                if (regex && random() % 200 == 0)
                    text += "zeph" + std::to_string(100 + random() % 900) + "\n";
            }
            if (literal)
                text += "quixotic\n";
            total += text.size();
            WriteFileBytes(folder + L"\\file" + std::to_wstring(i) + L".txt", text);
        }
    }
    WriteFileBytes(stampPath, std::string(kStamp, kStamp + wcslen(kStamp)));
    printf("tree: %d files, %.1f MB\n", kFolders * kFilesPerFolder, double(total) / 1e6);
    return 0;
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

struct RunFigures { double seconds = 1e9; uint64_t bytes = 0, found = 0; };

RunFigures BestSearch(const std::wstring& root, const wchar_t* text, int type, unsigned threads)
{
    RunFigures best;
    for (int round = 0; round < 4; ++round) {
        SearchOptions o;
        o.locations = root;
        o.names = L"*.txt";
        o.text = text;
        o.type = type;
        o.threads = threads;
        CFileSearch search;
        std::wstring error;
        if (!search.Prepare(o, error)) {
            printf("search refused: %ls\n", error.c_str());
            return best;
        }
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        search.Run([](const FoundItem&) {});
        QueryPerformanceCounter(&t1);
        double s = Seconds(t0, t1);
        if (round > 0 && s < best.seconds) {  // the first round only warms the caches
            best.seconds = s;
            best.bytes = search.Counts().bytes.load();
            best.found = search.Counts().found.load();
        }
    }
    return best;
}

// Every file opened and read, nothing matched: what the platform's file calls cost.
double BestReadOnly(const std::wstring& root)
{
    double best = 1e9;
    std::vector<uint8_t> buffer;
    for (int round = 0; round < 3; ++round) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        for (int f = 0; f < kFolders; ++f) {
            std::wstring folder = root + L"\\d" + std::to_wstring(f / 10) + L"\\s" + std::to_wstring(f % 10);
            for (int i = 0; i < kFilesPerFolder; ++i)
                ReadWholeFile(folder + L"\\file" + std::to_wstring(i) + L".txt", buffer, 1u << 30);
        }
        QueryPerformanceCounter(&t1);
        best = std::min(best, Seconds(t0, t1));
    }
    return best;
}

// Every file only opened and closed: the part of the floor that reading does not add.
double BestOpenClose(const std::wstring& root)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        for (int f = 0; f < kFolders; ++f) {
            std::wstring folder = root + L"\\d" + std::to_wstring(f / 10) + L"\\s" + std::to_wstring(f % 10);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                HANDLE h = CreateFileW((folder + L"\\file" + std::to_wstring(i) + L".txt").c_str(), GENERIC_READ,
                                       FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
                if (h != INVALID_HANDLE_VALUE)
                    CloseHandle(h);
            }
        }
        QueryPerformanceCounter(&t1);
        best = std::min(best, Seconds(t0, t1));
    }
    return best;
}

// The matching alone: every file's bytes already in memory, scanned on one thread. What the search
// costs once the platform has handed over the bytes.
double BestScanOnly(const std::wstring& root, const wchar_t* text, int type, uint64_t& hits)
{
    std::vector<std::vector<uint8_t>> files;
    for (int f = 0; f < kFolders; ++f) {
        std::wstring folder = root + L"\\d" + std::to_wstring(f / 10) + L"\\s" + std::to_wstring(f % 10);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            files.emplace_back();
            ReadWholeFile(folder + L"\\file" + std::to_wstring(i) + L".txt", files.back(), 1u << 30);
        }
    }
    std::wstring error;
    auto e = CSearchExpression::Compile(text, type, false, error);
    double best = 1e9;
    for (int round = 0; round < 3 && e; ++round) {
        LARGE_INTEGER t0, t1;
        hits = 0;
        QueryPerformanceCounter(&t0);
        for (const auto& bytes : files)
            hits += e->MatchBytes(bytes.data(), bytes.size()).hits;
        QueryPerformanceCounter(&t1);
        best = std::min(best, Seconds(t0, t1));
    }
    return best;
}

int Measure(const std::wstring& root, const std::wstring& grepFile)
{
    double grepLiteral = 0, grepRegex = 0;
    unsigned long grepLiteralFiles = 0, grepRegexFiles = 0;
    FILE* f = _wfopen(grepFile.c_str(), L"r");
    if (f) {
        if (fscanf(f, "literal %lf %lu\nregex %lf %lu", &grepLiteral, &grepLiteralFiles, &grepRegex, &grepRegexFiles) != 4)
            grepLiteral = grepRegex = 0;
        fclose(f);
    }
    RunFigures literal = BestSearch(root, kLiteral, EXPR_PLAIN_TEXT, 0);
    RunFigures literal1 = BestSearch(root, kLiteral, EXPR_PLAIN_TEXT, 1);
    RunFigures literal2 = BestSearch(root, kLiteral, EXPR_PLAIN_TEXT, 2);
    RunFigures literal4 = BestSearch(root, kLiteral, EXPR_PLAIN_TEXT, 4);
    RunFigures regex = BestSearch(root, kRegex, EXPR_REGEX, 0);
    double floor = BestReadOnly(root);
    double openClose = BestOpenClose(root);
    RunFigures names = BestSearch(root, L"", EXPR_PLAIN_TEXT, 0);
    uint64_t scanHits = 0, scanRegexHits = 0;
    double scan = BestScanOnly(root, kLiteral, EXPR_PLAIN_TEXT, scanHits);
    double scanRegex = BestScanOnly(root, kRegex, EXPR_REGEX, scanRegexHits);
    double mb = double(literal.bytes) / 1e6;
    printf("tree: %.1f MB in %d files\n", mb, kFolders * kFilesPerFolder);
    printf("read only (open + read, 1 thread): %.3f s, %.0f MB/s\n", floor, mb / floor);
    printf("open + close only (1 thread): %.3f s, %.1f us a file\n", floor > 0 ? openClose : 0, openClose * 1e6 / (kFolders * kFilesPerFolder));
    printf("walk and names only: %.3f s\n", names.seconds);
    printf("literal scan of the bytes in memory (1 thread): %.3f s, %.0f MB/s, %llu hits\n", scan, mb / scan,
           (unsigned long long)scanHits);
    printf("regex scan of the bytes in memory (1 thread): %.3f s, %.0f MB/s, %llu hits\n", scanRegex, mb / scanRegex,
           (unsigned long long)scanRegexHits);
    printf("literal \"%ls\" (default readers): %.3f s, %.0f MB/s, %llu files\n", kLiteral, literal.seconds,
           mb / literal.seconds, (unsigned long long)literal.found);
    printf("literal \"%ls\" (1 thread): %.3f s, %.0f MB/s\n", kLiteral, literal1.seconds, mb / literal1.seconds);
    printf("literal \"%ls\" (2 threads): %.3f s, %.0f MB/s\n", kLiteral, literal2.seconds, mb / literal2.seconds);
    printf("literal \"%ls\" (4 threads): %.3f s, %.0f MB/s\n", kLiteral, literal4.seconds, mb / literal4.seconds);
    printf("regex \"%ls\" (default readers): %.3f s, %.0f MB/s, %llu files\n", kRegex, regex.seconds,
           mb / regex.seconds, (unsigned long long)regex.found);
    if (grepLiteral <= 0 || grepRegex <= 0) {
        printf("grep figures missing (%ls): no ratios\n", grepFile.c_str());
        return 1;
    }
    printf("grep -rF: %.3f s, %.0f MB/s, %lu files\n", grepLiteral, mb / grepLiteral, grepLiteralFiles);
    printf("grep -rE: %.3f s, %.0f MB/s, %lu files\n", grepRegex, mb / grepRegex, grepRegexFiles);
    if (grepLiteralFiles != literal.found || grepRegexFiles != regex.found)
        printf("warning: grep and the search found different files\n");
    printf("RESULT search.literal_mbps %.0f MB/s\n", mb / literal.seconds);
    printf("RESULT search.regex_mbps %.0f MB/s\n", mb / regex.seconds);
    printf("RESULT search.literal_vs_grep %.2f x\n", literal.seconds / grepLiteral);
    printf("RESULT search.regex_vs_grep %.2f x\n", regex.seconds / grepRegex);
    printf("RESULT search.read_floor_vs_grep %.2f x\n", floor / grepLiteral);
    printf("RESULT search.literal_scan_vs_grep %.2f x\n", scan / grepLiteral);
    printf("RESULT search.regex_scan_vs_grep %.2f x\n", scanRegex / grepRegex);
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring tree, grep, make;
    for (int i = 1; i + 1 < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"--make-tree")
            make = argv[++i];
        else if (a == L"--tree")
            tree = argv[++i];
        else if (a == L"--grep")
            grep = argv[++i];
    }
    if (!make.empty())
        return MakeTree(make);
    if (!tree.empty())
        return Measure(tree, grep);
    printf("usage: SearchBench --make-tree DIR | --tree DIR --grep FILE (./run bench Search runs both)\n");
    return 0;
}
