#pragma once
// What a delete may never touch, made by the test inside a tree of its own: the current folder (made the
// process's current folder, with canaries that share the target's names), a folder beside the target, and a
// folder outside that a link inside the target leads to. The target comes plain, holding a path of 300
// characters, or holding the link; and every way a caller may spell its path.
#include <windows.h>
#include <string>
#include <vector>
#include "TempTreeUtil.h"

namespace DeleteGuard {

// A link to a folder at link, leading to target: a symbolic link or a junction where the file system makes
// them, else (under Wine, whose calls for them make nothing) a link of the host file system made with its
// own ln. False when none could be made.
inline bool MakeFolderLink(const std::wstring& link, const std::wstring& target)
{
    auto exists = [&] { return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES; };
    if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) && exists())
        return true;
    if (TempTree::MakeJunction(link, target) && exists())
        return true;
    const std::string from = TempTree::HostNameOf(link);
    const std::string to = TempTree::HostNameOf(target);
    if (from.empty() || to.empty() || (from + to).find_first_of(" \t\"'") != std::string::npos)
        return false;
    return TempTree::RunHostProgram(L"Z:\\bin\\ln", "ln -s -- " + to + " " + from, exists);
}

enum class Holds { Plain, LongPath, Link };

// A folder on another file system than the recycle bin's, where the bin cannot take what it is given and
// falls back to deleting for good (after asking twice); empty where there is none.
inline std::wstring OtherFileSystem()
{
    const wchar_t* shared = L"Z:\\dev\\shm";
    const DWORD attributes = GetFileAttributesW(shared);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? shared : L"";
}

inline const char* NameOf(Holds holds)
{
    return holds == Holds::Plain ? "plain" : holds == Holds::LongPath ? "300-character path" : "link outside";
}

// The tree of one case; the current folder is the tree's own while it lives.
class CScene {
public:
    explicit CScene(Holds holds, const std::wstring& prefix = L"guard", const std::wstring& base = std::wstring())
        : tree(prefix, base)
    {
        cwd = tree.Folder(L"cwd");
        for (const wchar_t* name : {L"canary.txt", L"a.txt", L"b.txt"})
            canaries.push_back(tree.File(std::wstring(L"cwd\\") + name));
        tree.Folder(L"cwd\\inner");
        canaries.push_back(tree.File(L"cwd\\inner\\c.txt"));
        parent = tree.Folder(L"parent");
        tree.Folder(L"parent\\beside");
        canaries.push_back(tree.File(L"parent\\beside\\beside.txt"));
        canaries.push_back(tree.File(L"parent\\sibling.txt"));
        outside = tree.Folder(L"outside");
        canaries.push_back(tree.File(L"outside\\outside.txt"));
        tree.Folder(L"outside\\sub");
        canaries.push_back(tree.File(L"outside\\sub\\deep.txt"));
        target = tree.Folder(L"parent\\target");
        contents.push_back(tree.File(L"parent\\target\\a.txt"));
        contents.push_back(tree.File(L"parent\\target\\b.txt", FILE_ATTRIBUTE_READONLY));
        tree.Folder(L"parent\\target\\inner");
        contents.push_back(tree.File(L"parent\\target\\inner\\c.txt"));
        if (holds == Holds::LongPath) {
            std::wstring relative = L"parent\\target";
            for (int i = 0; (tree.root + L"\\" + relative).size() < 300; ++i)
                tree.Folder(relative += L"\\" + std::wstring(40, static_cast<wchar_t>(L'k' + i)));
            contents.push_back(tree.File(relative + L"\\deep.txt"));
        }
        if (holds == Holds::Link)
            linked = MakeFolderLink(target + L"\\link", outside);
        wchar_t saved[MAX_PATH] = L"";
        GetCurrentDirectoryW(MAX_PATH, saved);
        m_saved = saved;
        SetCurrentDirectoryW(cwd.c_str());
    }
    ~CScene() { SetCurrentDirectoryW(m_saved.c_str()); }

    // The names of what must survive any delete of the target, and that are gone.
    std::vector<std::wstring> LostCanaries() const
    {
        std::vector<std::wstring> lost;
        for (const std::wstring& path : canaries)
            if (!TempTree::CTree::Exists(path))
                lost.push_back(path);
        return lost;
    }
    bool TargetWhole() const
    {
        for (const std::wstring& path : contents)
            if (!TempTree::CTree::Exists(path))
                return false;
        return TempTree::CTree::Exists(target);
    }
    bool TargetGone() const { return !TempTree::CTree::Exists(target); }

    TempTree::CTree tree;
    std::wstring cwd, parent, outside, target;
    std::vector<std::wstring> canaries, contents;
    bool linked = false;

private:
    std::wstring m_saved;
};

// How a spelling of the target is to be taken.
enum class Taken {
    Target,  // names the target: it goes (or a guard refuses the tree)
    Refused, // no delete may take it
    Either,  // a share form this machine may not reach: deleted or refused, nothing else touched
};

struct Spelling {
    const char* name;
    std::vector<std::wstring> entries;
    Taken taken;
};

inline std::wstring Replaced(std::wstring text, size_t from, wchar_t what, wchar_t with)
{
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] == what)
            text[i] = with;
    return text;
}

// Every way of writing the target's path (parent\target) that a caller may use, and entries that no delete
// may take; parent is a full drive path. The current folder is the scene's cwd, beside parent.
inline std::vector<Spelling> Spellings(const std::wstring& parent)
{
    const std::wstring t = parent + L"\\target";
    const std::wstring rest = t.substr(3); // after "C:\"
    const std::wstring drive = t.substr(0, 3);
    const std::wstring first = rest.substr(0, rest.find(L'\\'));
    const std::wstring share = L"\\\\localhost\\" + t.substr(0, 1) + L"$\\" + rest;
    std::wstring doubled;
    for (wchar_t c : t)
        doubled += c == L'\\' ? std::wstring(L"\\\\") : std::wstring(1, c);
    std::wstring mixed = t;
    for (size_t i = 3, n = 0; i < mixed.size(); ++i)
        if (mixed[i] == L'\\' && (n++ % 2) == 0)
            mixed[i] = L'/';
    return {
        {"as found", {t}, Taken::Target},
        {"other case", {parent + L"\\TARGET"}, Taken::Target},
        {"trailing dot", {t + L"."}, Taken::Target},
        {"trailing dots and blanks", {t + L". . "}, Taken::Target},
        {"trailing blank", {t + L" "}, Taken::Target},
        {"trailing separator", {t + L"\\"}, Taken::Target},
        {"trailing separators", {t + L"\\\\/"}, Taken::Target},
        {"trailing \\.", {t + L"\\."}, Taken::Target},
        {"\\. after the root", {drive + L".\\" + rest}, Taken::Target},
        {"\\. before the name", {parent + L"\\.\\target"}, Taken::Target},
        {"\\.. at the root", {drive + L"..\\" + rest}, Taken::Target},
        {"x\\.. after the root", {drive + L"x\\..\\" + rest}, Taken::Target},
        {"first\\.. after the first part", {drive + first + L"\\..\\" + rest}, Taken::Target},
        {"x\\.. before the name", {parent + L"\\x\\..\\target"}, Taken::Target},
        {"inner\\.. after the name", {t + L"\\inner\\.."}, Taken::Target},
        {"x\\.. after the name", {t + L"\\x\\.."}, Taken::Target},
        {"doubled separator before the name", {parent + L"\\\\target"}, Taken::Target},
        {"every separator doubled", {doubled}, Taken::Target},
        {"forward slashes after the root", {Replaced(t, 3, L'\\', L'/')}, Taken::Target},
        {"all forward slashes", {Replaced(t, 0, L'\\', L'/')}, Taken::Target},
        {"mixed separators", {mixed}, Taken::Target},
        {"\\\\?\\ form", {L"\\\\?\\" + t}, Taken::Target},
        {"\\\\?\\ form with a trailing separator", {L"\\\\?\\" + t + L"\\"}, Taken::Target},
        {"\\\\?\\ form with a trailing dot", {L"\\\\?\\" + t + L"."}, Taken::Refused},
        {"\\\\?\\ form with a trailing blank", {L"\\\\?\\" + t + L" "}, Taken::Refused},
        {"\\\\?\\ form with \\.", {L"\\\\?\\" + parent + L"\\.\\target"}, Taken::Refused},
        {"\\\\?\\ form with x\\..", {L"\\\\?\\" + parent + L"\\x\\..\\target"}, Taken::Refused},
        {"\\\\?\\ form with a doubled separator", {L"\\\\?\\" + parent + L"\\\\target"}, Taken::Refused},
        {"\\\\?\\ form with forward slashes", {L"\\\\?\\" + Replaced(t, 3, L'\\', L'/')}, Taken::Refused},
        {"share form", {share}, Taken::Either},
        {"\\\\?\\UNC\\ form", {L"\\\\?\\UNC\\" + share.substr(2)}, Taken::Either},
        {"relative name", {L"target"}, Taken::Refused},
        {"relative path that reaches the target", {L"..\\parent\\target"}, Taken::Refused},
        {"relative name of a current-folder file", {L"a.txt"}, Taken::Refused},
        {"drive-relative path", {t.substr(0, 2) + rest}, Taken::Refused},
        {"root-relative path", {L"\\" + rest}, Taken::Refused},
        {"wildcard", {parent + L"\\targ*"}, Taken::Refused},
        {"wildcard inside", {t + L"\\*"}, Taken::Refused},
        {"empty entry", {L""}, Taken::Refused},
        {"empty entry first", {L"", t}, Taken::Refused},
        {"good then relative", {t, L"a.txt"}, Taken::Refused},
        {"good then \\\\?\\ with a trailing dot", {t, L"\\\\?\\" + t + L"."}, Taken::Refused},
        {"relative then good", {L"canary.txt", t}, Taken::Refused},
        {"two spellings of the target", {t, t + L"\\."}, Taken::Target},
    };
}

} // namespace DeleteGuard
