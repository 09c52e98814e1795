// Stock icons and the external text editor.
#include "Seekwell.h"
#include <shellapi.h>
#include <vector>

namespace ODDMENTS {

// Tries three sources in turn: the shell's icon location at cx by cy, the small icon from that
// same place, then the icon for a sample file name. On success the caller owns the icon and must
// free it with DestroyIcon. On failure *icon is null, if the pointer itself was given.
HRESULT GetStockIcon(STOCKICONID kind, HICON* icon, int cx, int cy)
{
    if (!icon)
        return E_POINTER;
    *icon = nullptr;
    SHSTOCKICONID id;
    switch (kind) {
    case STOCKICON_DOCNOASSOC: id = SIID_DOCNOASSOC; break;
    case STOCKICON_DOCASSOC: id = SIID_DOCASSOC; break;
    case STOCKICON_APPLICATION: id = SIID_APPLICATION; break;
    case STOCKICON_FOLDER: id = SIID_FOLDER; break;
    default: return E_INVALIDARG;
    }
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof(info);
    // Asks only for the file and index of the icon, so no handle comes back in info that would
    // need freeing.
    HRESULT hr = SHGetStockIconInfo(id, SHGSI_ICONLOCATION, &info);
    if (SUCCEEDED(hr)) {
        HICON large = nullptr, small = nullptr;
        // The icon at the size asked for, from the same place the shell takes it.
        if (PrivateExtractIconsW(info.szPath, info.iIcon, cx, cy, &large, nullptr, 1, 0) == 1 && large) {
            *icon = large;
            return S_OK;
        }
        if (ExtractIconExW(info.szPath, info.iIcon, nullptr, &small, 1) == 1 && small) {
            *icon = small;
            return S_OK;
        }
    }
    // The shell's own small icons for the kinds, through a file name that needs no file.
    static const wchar_t* names[] = {L"x", L"x.txt", L"x.exe", L"folder"};
    // names is indexed by kind, so its order must follow the STOCKICONID values. Other kinds have
    // already returned in the switch.
    SHFILEINFOW file{};
    DWORD attributes = kind == STOCKICON_FOLDER ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // This source knows only the system's large and small sizes, so the result may differ from cx
    // and cy.
    UINT size = cx > GetSystemMetrics(SM_CXSMICON) ? SHGFI_LARGEICON : SHGFI_SMALLICON;
    if (SHGetFileInfoW(names[kind], attributes, &file, sizeof(file), SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | size) &&
        file.hIcon) {
        *icon = file.hIcon;
        return S_OK;
    }
    return E_FAIL;
}

namespace {
const wchar_t kEditorSection[] = L"Options";
const wchar_t kEditorKey[] = L"ExternalEditor";

// "program" args with "%1" (the path, quoted here) and "%2" (the line); without "%1" the path goes last.
class CExternalEditorMgr : public INTERNAL_IFC::IExternalEditorMgr
{
public:
    explicit CExternalEditorMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config) : m_config(config) {}
    // Asks the config at each call and keeps no copy. Without a config the command is empty, which
    // means no editor.
    CString GetEditorCommand() override
    {
        return m_config ? CString(m_config->GetString(kEditorSection, kEditorKey, L"").c_str()) : CString();
    }
    bool HasEditor() override { return !GetEditorCommand().IsEmpty(); }
    HRESULT OpenAtLine(const CString& path, int line) override
    {
        std::wstring command = (LPCWSTR)GetEditorCommand();
        if (command.empty())
            return S_FALSE;
        // The path is one argument whatever it holds: quotes cannot be closed from inside it.
        std::wstring file = (LPCWSTR)path;
        if (file.find(L'"') != std::wstring::npos)
            return E_INVALIDARG;
        std::wstring quoted = L"\"" + file + L"\"";
        // Line numbers below 1 become 1.
        std::wstring number = std::to_wstring(line < 1 ? 1 : line);
        bool hadPath = command.find(L"%1") != std::wstring::npos;
        std::wstring out;
        // Walks the command and not the output, so a "%2" that is part of the path itself is not
        // replaced.
        for (size_t i = 0; i < command.size(); ++i) {
            if (command[i] == L'%' && i + 1 < command.size() && (command[i + 1] == L'1' || command[i + 1] == L'2')) {
                // A quote right before "%1" means the command brings its own quotes, and adding
                // more would end the argument early.
                bool quotedAlready = i > 0 && command[i - 1] == L'"';
                out += command[i + 1] == L'1' ? (quotedAlready ? file : quoted) : number;
                ++i;
            } else {
                out += command[i];
            }
        }
        if (!hadPath)
            out += L" " + quoted;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write to the command line, so it gets a writable copy ended by a
        // zero.
        std::vector<wchar_t> line_(out.begin(), out.end());
        line_.push_back(0);
        if (!CreateProcessW(nullptr, line_.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return HRESULT_FROM_WIN32(GetLastError());
        // Closing the handles does not end the editor; keeping them would leak two at each call.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return S_OK;
    }

private:
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> m_config;
};
} // namespace

// config may be null: the manager then reports no editor and OpenAtLine returns S_FALSE.
HRESULT CreateExternalEditorMgr(const boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr>& config,
                                boost::shared_ptr<INTERNAL_IFC::IExternalEditorMgr>* editorMgr)
{
    if (!editorMgr)
        return E_POINTER;
    editorMgr->reset(new CExternalEditorMgr(config));
    return S_OK;
}

} // namespace ODDMENTS
