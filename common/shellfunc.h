#pragma once
// Talking to the Windows shell and the file system: long-path prefixes, the shell's double-NUL path lists,
// deleting and opening items through the shell, shell items for paths, attributes and existence.
// Functions that return an HRESULT log their failures and return the code; none shows a message box.
#include <afx.h>
#include <shobjidl.h>
#include <string>
#include <vector>

// "\\?\C:\a" gives "C:\a", "\\?\UNC\srv\share" gives "\\srv\share"; any other path is returned unchanged.
CString StripLongPathPrefix(const CString& path);
// The paths one after another, each closed by a zero character, and one more zero character at the end.
void MakeDoubleNulList(const std::vector<CString>& paths, std::vector<BYTE>& out);
// Deletes the listed paths with the shell's own confirmation and progress, to the recycle bin with
// allowUndo. S_OK when done or cancelled by the user, E_FAIL when the shell failed. Before the shell sees
// anything every entry is normalised and checked: E_INVALIDARG (nothing deleted) for an entry that is not a
// whole path of an existing item (relative, empty, a root, wildcards, a "\\?\" form that names something
// else than its plain spelling), E_SHELL_DELETE_TREE for a tree the shell cannot delete safely. Each refusal
// is logged as a failed deletion.
[[nodiscard]] HRESULT ShellDeleteFiles(const std::vector<BYTE>& doubleNulList, bool allowUndo);
// A tree the shell would not delete safely, on either route (its recycle bin falls back to deleting for good):
// a path too long for its buffers, a link to a folder, or a folder that cannot be listed. Nothing was deleted;
// the caller may remove the tree itself without following links.
const HRESULT E_SHELL_DELETE_TREE = static_cast<HRESULT>(0x80040622);
// entry as the file functions resolve it (GetFullPathNameW, no prefix, no trailing separator). False, with
// normalised untouched, for an entry that no delete may take: empty, relative, a root, wildcards, a device
// path, or a "\\?\" form whose literal text differs from its normalised one.
bool NormaliseDeletePath(const CString& entry, CString& normalised);
// The "\\?\" or "\\?\UNC\" form of a normalised path, for the file functions at any length.
std::wstring LongFormOf(const CString& normalised);
// Whether the folder at a normalised path is a link (symbolic link, junction, mount point) rather than a folder
// of its parent, as its attributes, its reparse tag or its resolved path tell; true when that cannot be read.
bool IsFolderLink(const CString& normalised);
// Opens each path with its default verb, as Explorer would; a path that fails is logged and skipped.
void ShellExecuteItems(const std::vector<CString>& paths);
void ShellExecutePath(HWND owner, const wchar_t* path);
[[nodiscard]] HRESULT ExecuteIdList(HWND owner, PCIDLIST_ABSOLUTE idList);
// Whether Windows is version major.minor (any service pack) or later.
bool IsWindowsVersionOrLater(DWORD major, DWORD minor);
// The item's name as the address bar shows it; name is untouched on failure.
[[nodiscard]] HRESULT GetShellItemName(IShellItem* item, CString& name);
// The child of parent whose address-bar name equals name ignoring case; 0x80040607 when there is none.
[[nodiscard]] HRESULT FindChildShellItem(IShellItem* parent, const CString& name, IShellItem** child);
// Walks the shell namespace from the Computer folder along the parts of path ("\" or "/" separated).
[[nodiscard]] HRESULT GetShellItemForPath(const CString& path, IShellItem** item);
// The attributes of the path (retried without one trailing "\"); INVALID_FILE_ATTRIBUTES, logged, when unreadable.
DWORD ReadPathAttributes(const wchar_t* path);
// Whether the path exists; trailing separators are ignored down to its root. False for null.
bool PathExists(const wchar_t* path);
// "C:\", "\\srv\share\", "\\?\C:\", "\\?\UNC\srv\share\"; always closed by "\" unless empty.
std::wstring GetPathRoot(const wchar_t* path);
// Copies source into destination, or into a new movable block without one; NULL when the destination is
// too small or no block could be made.
HGLOBAL CopyGlobalMemory(HGLOBAL destination, HGLOBAL source);
// base trimmed, then "\" when needed, then part.
std::wstring& AppendPathPart(std::wstring& base, const std::wstring& part);
// The file name in the application folder; out is unchanged on failure.
[[nodiscard]] HRESULT GetInstallFilePath(const std::wstring& fileName, std::wstring* out);
