// A fixed tree of 10,000 text files (about 200 MB, fixed seed) searched for a literal and for a regular
// expression, in MB/s, beside GNU grep's times over the same tree (measured natively by SearchBench.sh and
// handed in with --grep). The literal search's anchor is the platform's floor, measured in the same run in paired
// rounds: the tree walked and every file opened and read as the search does (by as many readers as the search
// chose in that round), nothing matched. A names-only
// search of 200,000 files beside its floor, the walk alone.
//   SearchBench --make-tree DIR            makes the tree (kept while its stamp matches)
//   SearchBench --make-names-tree DIR      makes the tree of 200,000 empty files (kept while its stamp matches)
//   SearchBench --tree DIR --names-tree DIR2 --grep FILE     searches both and prints the figures and RESULT lines
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "ExpressionTypes.h"
#include "FileSearch.h"

using namespace SEEKWELL;

namespace {
// BestReadOnly, BestOpenClose and BestScanOnly build the file paths from these counts instead of
// listing the folders, so the layout in MakeTree and theirs have to change together.
const int kFolders = 100, kFilesPerFolder = 100;
// A tree with a matching stamp is kept as it is. Whoever changes what MakeTree writes must change
// this text too, or old trees will go on being measured.
const wchar_t kStamp[] = L"tree-v1-seed14-10000";
// MakeTree spells the planted word out itself, so changing only this constant would search for
// something that was not planted.
const wchar_t kLiteral[] = L"quixotic";
// The first branch matches "quixotic" as well, so files planted for the literal are found by the
// regular expression too; the second matches the planted lines such as "zeph123".
const wchar_t kRegex[] = L"quix[a-z]*c|zeph[0-9]{3}";

// Joins one to three syllables, such as "ta" and "ren" to "taren". No syllable contains q, x or z,
// so filler words can't form a planted one by chance.
std::string Word(std::mt19937& random)
{
    // Twenty entries, the number the modulo below is taken by.
    static const char* syllables[] = {"ta", "ren", "lo", "mi", "ka", "sun", "de", "vor", "el", "pa", "tri",
                                      "no", "bel", "gan", "si", "ru", "fe", "ol", "man", "di"};
    std::string w;
    int n = 1 + int(random() % 3);
    for (int i = 0; i < n; ++i)
        w += syllables[random() % 20];
    return w;
}

// Replaces an existing file and succeeds only when the whole text was written. The length goes
// through a DWORD, so the bytes must stay under 4 GB.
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
    // Widening byte by byte is enough to compare, because the stamp is plain ASCII.
    if (ReadWholeFile(stampPath, stamp, 1024) && std::wstring(stamp.begin(), stamp.end()) == kStamp) {
        printf("tree: kept\n");
        return 0;
    }
    // Failure is not an error here, as the folder may exist already. Just the last level is made,
    // so the parent of root must exist.
    CreateDirectoryW(root.c_str(), nullptr);
    // The C++ standard fixes this generator's sequence, and the draws are reduced with % and not
    // with library distributions, whose results differ between implementations. Each draw shifts
    // those after it, so adding or removing one changes the rest of the tree.
    std::mt19937 random(14);
    // Words may repeat in the list; a repeated one is simply drawn more often.
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 3000; ++i)
        vocabulary.push_back(Word(random));
    uint64_t total = 0;
    for (int f = 0; f < kFolders; ++f) {
        // Folder 37 is d3\s7: ten folders with ten subfolders each.
        std::wstring folder = root + L"\\d" + std::to_wstring(f / 10);
        CreateDirectoryW(folder.c_str(), nullptr);
        folder += L"\\s" + std::to_wstring(f % 10);
        CreateDirectoryW(folder.c_str(), nullptr);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            // Gives 4,000 to 35,999 bytes, about 20,000 on average, which over 10,000 files makes
            // the 200 MB.
            size_t size = 4000 + random() % 32000;
            // About one file in 50 is to hold the literal and one in 40 the "zeph" lines, drawn
            // independently, so a file can have both.
            bool literal = random() % 50 == 0, regex = random() % 40 == 0;
            std::string text;
            // The 200 spare bytes cover the overrun. A last round starts at size - 1 at most and
            // adds up to 14 words of 9 letters with a separator (140), then 16 and 8 for planted
            // lines and 9 for the closing one: size + 172.
            text.reserve(size + 200);
            while (text.size() < size) {
                int words = 6 + int(random() % 9);
                for (int w = 0; w < words; ++w) {
                    text += vocabulary[random() % vocabulary.size()];
                    text += w + 1 < words ? ' ' : '\n';
                }
                // The second draw is made for chosen files alone, so the number of draws differs
                // from file to file, yet is the same on each making.
                if (literal && random() % 200 == 0)
                    text += "a quixotic line\n";
                if (regex && random() % 200 == 0)
                    text += "zeph" + std::to_string(100 + random() % 900) + "\n";
            }
            // Makes sure that a file chosen for the literal has it at least once, even if no line
            // above was planted. Files chosen for "zeph" have no such line and may end up without
            // a match.
            if (literal)
                text += "quixotic\n";
            total += text.size();
            WriteFileBytes(folder + L"\\file" + std::to_wstring(i) + L".txt", text);
        }
    }
    // Written last, so a making that was broken off leaves no stamp and the next call starts
    // again. The stamp is itself a .txt file in the root, so the walk counts it as well.
    WriteFileBytes(stampPath, std::string(kStamp, kStamp + wcslen(kStamp)));
    printf("tree: %d files, %.1f MB\n", kFolders * kFilesPerFolder, double(total) / 1e6);
    return 0;
}

const int kNameFolders = 200, kNamesPerFolder = 1000;
// Works as kStamp does: it must change with the layout or the names below.
const wchar_t kNamesStamp[] = L"names-v1-200000";

int MakeNamesTree(const std::wstring& root)
{
    std::wstring stampPath = root + L"\\stamp.txt";
    std::vector<uint8_t> stamp;
    if (ReadWholeFile(stampPath, stamp, 1024) && std::wstring(stamp.begin(), stamp.end()) == kNamesStamp) {
        printf("names tree: kept\n");
        return 0;
    }
    CreateDirectoryW(root.c_str(), nullptr);
    for (int f = 0; f < kNameFolders; ++f) {
        // Folder 45 is n2\m5: ten folders with twenty subfolders each.
        std::wstring folder = root + L"\\n" + std::to_wstring(f / 20);
        CreateDirectoryW(folder.c_str(), nullptr);
        folder += L"\\m" + std::to_wstring(f % 20);
        CreateDirectoryW(folder.c_str(), nullptr);
        // Every fourth file is a .dat, so the *.txt filter has something to turn away: of the
        // 200,000 files 150,000 pass, and the walk counts 150,001 with the stamp.
        for (int i = 0; i < kNamesPerFolder; ++i)
            WriteFileBytes(folder + L"\\name" + std::to_wstring(i) + (i % 4 ? L".txt" : L".dat"), std::string());
    }
    WriteFileBytes(stampPath, std::string(kNamesStamp, kNamesStamp + wcslen(kNamesStamp)));
    printf("names tree: %d files\n", kNameFolders * kNamesPerFolder);
    return 0;
}

// The counter's frequency is fixed while the system runs, so asking for it each time gives the
// same divisor.
double Seconds(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

struct RunFigures {
    // Also the mark of a refused search: OneSearch returns it untouched, and BestSearch tests for
    // it.
    double seconds = 1e9;
    uint64_t bytes = 0, found = 0;
    unsigned readers = 0;
};

// One search of the tree: its time, the bytes it read and the files it found.
RunFigures OneSearch(const std::wstring& root, const wchar_t* text, int type, unsigned threads)
{
    RunFigures run;
    SearchOptions o;
    o.locations = root;
    o.names = L"*.txt";
    o.text = text;
    o.type = type;
    // With 0 the search chooses its number of readers itself, and ReadersUsed tells afterwards
    // what it chose.
    o.threads = threads;
    CFileSearch search;
    std::wstring error;
    // Done before the clock starts, so preparing the search is not part of its time.
    if (!search.Prepare(o, error)) {
        printf("search refused: %ls\n", error.c_str());
        return run;
    }
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    // The found items are dropped; the figures come from the search's own counters once Run has
    // returned.
    search.Run([](const FoundItem&) {});
    QueryPerformanceCounter(&t1);
    run.seconds = Seconds(t0, t1);
    run.bytes = search.Counts().bytes.load();
    run.found = search.Counts().found.load();
    run.readers = search.ReadersUsed();
    return run;
}

// The platform's floor under a search: the tree walked as the search walks it (one listing a folder, large
// fetches), and, with read, every *.txt file opened and read whole, split over readers threads as the search
// splits them; nothing matched. Returns seconds; files counts the files read (or listed).
uint64_t WalkFolder(const std::wstring& folder, std::vector<std::wstring>* toRead)
{
    std::wstring base = folder + L"\\";
    WIN32_FIND_DATAW data;
    // The basic level leaves out the short 8.3 names, and the large fetch brings more entries with
    // each call to the system, so the floor is not held back by a slower way of listing.
    HANDLE find = FindFirstFileExW((base + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    // A folder that can't be listed counts as empty, and the walk goes on.
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    uint64_t files = 0;
    // Gathered first and entered after FindClose, so a single find handle is open at a time,
    // however deep the tree.
    std::vector<std::wstring> subfolders;
    do {
        const wchar_t* name = data.cFileName;
        // Skips just "." and "..", which would lead the walk in circles; a name such as ".data"
        // goes through.
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            subfolders.push_back(base + name);
            continue;
        }
        const size_t length = wcslen(name);
        // Compares the last four characters without regard to case, so "A.TXT" counts. The length
        // test comes first because a shorter name would put the pointer before its start.
        if (length < 4 || _wcsicmp(name + length - 4, L".txt") != 0)
            continue;
        ++files;
        if (toRead)
            toRead->push_back(base + name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& sub : subfolders)
        files += WalkFolder(sub, toRead);
    return files;
}

double WalkFloor(const std::wstring& root, bool read, uint64_t* files, unsigned readers = 1)
{
    std::vector<std::wstring> toRead;
    LARGE_INTEGER t0, t1;
    // The span covers the walk, the start of the threads, the reading and the joins. Without read
    // the list stays empty, and readSome ends at once.
    QueryPerformanceCounter(&t0);
    *files = WalkFolder(root, read ? &toRead : nullptr);
    // Hands out the files: each increment gives an index to one thread only, so no file is read
    // twice. At the end each thread draws one index past the list and stops.
    std::atomic<size_t> next{0};
    auto readSome = [&] {
        // One buffer for each thread, used again from file to file.
        std::vector<uint8_t> buffer;
        for (size_t i = next++; i < toRead.size(); i = next++)
            ReadWholeFile(toRead[i], buffer, 1u << 30);
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread reads too: 4 readers mean 3 helpers, and 1 means
    // none.
    for (unsigned r = 1; r < readers; ++r)
        helpers.emplace_back(readSome);
    readSome();
    // The helpers use toRead and next by reference, so they must end before these go out of scope,
    // and before the clock is read.
    for (std::thread& helper : helpers)
        helper.join();
    QueryPerformanceCounter(&t1);
    return Seconds(t0, t1);
}

// Sorts its own copy, so the caller's order stays. Seven values give the one at index 3; an even
// count gives the upper of the middle two. The list must not be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A search and its floor in paired rounds (in turns first, after one of each to warm the caches): the medians of
// the rounds and of their ratios.
struct PairedFigures {
    // The ratio is the median of the rounds' ratios and need not equal search / floor. Searches of
    // 2, 3 and 4 s beside floors of 1, 3 and 1 s give medians of 3 and 1, but ratios of 2, 1 and 4
    // with a median of 2.
    double search = 0, floor = 0, ratio = 0;
    RunFigures last;
    uint64_t floorFiles = 0;
    // The readers each round's search chose.
    std::string readers;
};

PairedFigures PairedWithFloor(const std::wstring& root, const wchar_t* text, bool read, int rounds)
{
    PairedFigures figures;
    std::vector<double> searches, floors, ratios;
    // These two results are not timed figures of the comparison; they bring the tree into the
    // system's caches, so that round 0 starts like the others.
    OneSearch(root, text, EXPR_PLAIN_TEXT, 0);
    WalkFloor(root, read, &figures.floorFiles);
    // The floor reads with the readers the search chose (the last round's when the floor goes first).
    unsigned readers = 1;
    for (int round = 0; round < rounds; ++round) {
        RunFigures run;
        double floor;
        // Even rounds search first and odd rounds walk first, so that neither side always gains
        // from what the other left in the caches. Of seven rounds, four begin with the search.
        if (round % 2 == 0) {
            run = OneSearch(root, text, EXPR_PLAIN_TEXT, 0);
            // Keeps the floor at one reader or more should the search report none.
            readers = std::max(1u, run.readers);
            floor = WalkFloor(root, read, &figures.floorFiles, readers);
        } else {
            floor = WalkFloor(root, read, &figures.floorFiles, readers);
            run = OneSearch(root, text, EXPR_PLAIN_TEXT, 0);
            readers = std::max(1u, run.readers);
        }
        searches.push_back(run.seconds);
        floors.push_back(floor);
        // Divided within the round, so a slow spell that touches both sides largely cancels out.
        ratios.push_back(run.seconds / floor);
        figures.last = run;
        // Builds a list such as "4 4 6", one number a round.
        figures.readers += (figures.readers.empty() ? "" : " ") + std::to_string(run.readers);
    }
    figures.search = Median(searches);
    figures.floor = Median(floors);
    figures.ratio = Median(ratios);
    return figures;
}

RunFigures BestSearch(const std::wstring& root, const wchar_t* text, int type, unsigned threads)
{
    RunFigures best;
    for (int round = 0; round < 4; ++round) {
        RunFigures run = OneSearch(root, text, type, threads);
        // A refused search says so once; the first round only warms the caches.
        if (run.seconds >= 1e9)
            return best;
        // Three of the four rounds count. The whole run is kept, so bytes, files and readers
        // belong to the time shown.
        if (round > 0 && run.seconds < best.seconds)
            best = run;
    }
    return best;
}

// Every file opened and read, nothing matched: what the platform's file calls cost.
double BestReadOnly(const std::wstring& root)
{
    double best = 1e9;
    // Shared by all reads of the loop, so that a new buffer for each file does not add to the
    // time.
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
                // A file that can't be opened is passed over, with its failed attempt still in the
                // time.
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
    // Holds the whole tree in memory at once, about 200 MB, loaded before the clock starts.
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
    // If the expression did not compile, no round runs: the result stays 1e9, and hits keeps the
    // caller's value.
    for (int round = 0; round < 3 && e; ++round) {
        LARGE_INTEGER t0, t1;
        // Set back each round, so the count is that of one pass over the files and not the sum of
        // three.
        hits = 0;
        QueryPerformanceCounter(&t0);
        for (const auto& bytes : files)
            hits += e->MatchBytes(bytes.data(), bytes.size()).hits;
        QueryPerformanceCounter(&t1);
        best = std::min(best, Seconds(t0, t1));
    }
    return best;
}

// Prints its own figures first and needs the grep file just for the comparison at the end; the
// return value is 1 when those figures are missing.
int Measure(const std::wstring& root, const std::wstring& namesRoot, const std::wstring& grepFile)
{
    double grepLiteral = 0, grepRegex = 0;
    unsigned long grepLiteralFiles = 0, grepRegexFiles = 0;
    FILE* f = _wfopen(grepFile.c_str(), L"r");
    if (f) {
        // Expects two lines of a word, seconds and a file count, such as "literal 0.412 205".
        // Fewer than four values clear both times, which the test further down takes as missing.
        if (fscanf(f, "literal %lf %lu\nregex %lf %lu", &grepLiteral, &grepLiteralFiles, &grepRegex, &grepRegexFiles) != 4)
            grepLiteral = grepRegex = 0;
        fclose(f);
    }
    const PairedFigures literalPaired = PairedWithFloor(root, kLiteral, true, 7);
    RunFigures literal = literalPaired.last;
    // The time becomes the median of the paired rounds, while bytes and found files stay those of
    // the last round.
    literal.seconds = literalPaired.search;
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
    // The bytes the literal search read are the measure for the other rates too, grep's included,
    // so the MB/s figures differ by time alone.
    double mb = double(literal.bytes) / 1e6;
    printf("tree: %.1f MB in %d files\n", mb, kFolders * kFilesPerFolder);
    printf("read only (open + read, 1 thread): %.3f s, %.0f MB/s\n", floor, mb / floor);
    // Microseconds for one file: 0.25 s over 10,000 files would be 25.0 us.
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
    printf("literal search beside the platform's floor (walk, open and read every file as the search does), median "
           "of paired rounds: search %.3f s, floor %.3f s (%llu files), ratio %.3f\n",
           literalPaired.search, literalPaired.floor, (unsigned long long)literalPaired.floorFiles,
           literalPaired.ratio);
    printf("readers the search chose as it ran, round by round: %s\n", literalPaired.readers.c_str());
    printf("RESULT search.read_floor_ms %.1f ms\n", literalPaired.floor * 1e3);
    printf("RESULT search.literal_vs_read_floor %.3f x\n", literalPaired.ratio);
    if (!namesRoot.empty()) {
        // Nothing is read here, so the floor is the walk on the calling thread, with no file
        // opened.
        const PairedFigures names200k = PairedWithFloor(namesRoot, L"", false, 7);
        printf("names only over 200,000 files: search %.3f s (%llu found), the walk alone %.3f s (%llu names), "
               "ratio %.3f (median of paired rounds)\n",
               names200k.search, (unsigned long long)names200k.last.found, names200k.floor,
               (unsigned long long)names200k.floorFiles, names200k.ratio);
        printf("RESULT search.names_200k_ms %.1f ms\n", names200k.search * 1e3);
        printf("RESULT search.walk_200k_floor_ms %.1f ms\n", names200k.floor * 1e3);
        printf("RESULT search.names_200k_vs_walk_floor %.3f x\n", names200k.ratio);
    }
    // Comes after the figures that stand without grep, so they are printed in either case. The
    // test also keeps the ratios below from dividing by zero.
    if (grepLiteral <= 0 || grepRegex <= 0) {
        printf("grep figures missing (%ls): no ratios\n", grepFile.c_str());
        return 1;
    }
    printf("grep -rF: %.3f s, %.0f MB/s, %lu files\n", grepLiteral, mb / grepLiteral, grepLiteralFiles);
    printf("grep -rE: %.3f s, %.0f MB/s, %lu files\n", grepRegex, mb / grepRegex, grepRegexFiles);
    // Compares counts of files, not their names, and does no more than warn: the ratios are still
    // printed.
    if (grepLiteralFiles != literal.found || grepRegexFiles != regex.found)
        printf("warning: grep and the search found different files\n");
    printf("RESULT search.literal_mbps %.0f MB/s\n", mb / literal.seconds);
    printf("RESULT search.regex_mbps %.0f MB/s\n", mb / regex.seconds);
    // These are times over grep's time, so less is better: 0.5 s beside grep's 1.0 s prints 0.50.
    printf("RESULT search.literal_vs_grep %.2f x\n", literal.seconds / grepLiteral);
    printf("RESULT search.regex_vs_grep %.2f x\n", regex.seconds / grepRegex);
    // This floor is the single-threaded reading from BestReadOnly, not the paired floor in
    // search.read_floor_ms, which also walks the tree and may use more readers.
    printf("RESULT search.read_floor_vs_grep %.2f x\n", floor / grepLiteral);
    printf("RESULT search.literal_scan_vs_grep %.2f x\n", scan / grepLiteral);
    printf("RESULT search.regex_scan_vs_grep %.2f x\n", scanRegex / grepRegex);
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring tree, grep, make, makeNames, namesTree;
    // Each option takes the word after it, so the loop stops one short of the end, and an option
    // in last place without a value is ignored. Unknown words are skipped.
    for (int i = 1; i + 1 < argc; ++i) {
        std::wstring a = argv[i];
        if (a == L"--make-tree")
            make = argv[++i];
        else if (a == L"--tree")
            tree = argv[++i];
        else if (a == L"--grep")
            grep = argv[++i];
        else if (a == L"--make-names-tree")
            makeNames = argv[++i];
        else if (a == L"--names-tree")
            namesTree = argv[++i];
    }
    // Making a tree comes before measuring: with several options given, one action runs and its
    // result is the exit code.
    if (!make.empty())
        return MakeTree(make);
    if (!makeNames.empty())
        return MakeNamesTree(makeNames);
    if (!tree.empty())
        return Measure(tree, namesTree, grep);
    printf("usage: SearchBench --make-tree DIR | --make-names-tree DIR | --tree DIR [--names-tree DIR] --grep FILE "
           "(./run bench Search runs them)\n");
    return 0;
}
