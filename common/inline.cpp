/*
 * Copies text to the clipboard in three layers: CopyTextToClipboard supplies the bytes,
 * CopyDataToClipboard puts them into a global block, and SetClipboardText hands that block to the
 * system. Ownership of the block passes over only when the last step succeeds.
 */
#include "inline.h"

#include "ErrorReport.h"
#include "LibraryGlobals.h"

#include <boost/make_shared.hpp>
#include <cstring>

HRESULT SetClipboardText(HGLOBAL memory, HWND owner)
{
    HRESULT hr = S_OK;
    bool opened = false;
    try {
        // Remembered so that the clipboard is closed only if this call opened it.
        opened = OpenClipboard(owner) != FALSE;
        if (!opened)
            ThrowIfFailed(E_FAIL, L"Opening clipboard", __LINE__);
        if (!EmptyClipboard())
            ThrowIfFailed(E_FAIL, L"Emptying clipboard", __LINE__);
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            ThrowIfFailed(E_FAIL, L"Setting clipboard data", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(), PANEKIT::GetLanguageText(4), hr)
    if (opened)
        CloseClipboard();
    return hr;
}

HRESULT CopyDataToClipboard(const void* data, int byteCount, UINT /*unusedFormat*/, HWND owner)
{
    if (byteCount == 0)
        return E_FAIL;
    // A negative count would become a huge size below; no data cannot be copied.
    if (byteCount < 0 || !data)
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    HGLOBAL block = nullptr;
    void* locked = nullptr;
    bool taken = false;
    try {
        // The two extra bytes, zeroed by the flag, are the terminating character.
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(byteCount) + 2);
        if (!block)
            ThrowIfFailed(E_FAIL, L"Allocating memory to put into clipboard", __LINE__);
        locked = GlobalLock(block);
        if (!locked)
            ThrowIfFailed(E_FAIL, L"Locking memory to put into clipboard", __LINE__);
        std::memcpy(locked, data, static_cast<size_t>(byteCount));
        GlobalUnlock(block);
        // Cleared so that the cleanup below does not unlock the block a second time.
        locked = nullptr;
        hr = SetClipboardText(block, owner);
        ThrowIfFailed(hr, L"Saving data to clipboard", __LINE__);
        // Reached only on success. From here the block belongs to the clipboard and must not be
        // freed.
        taken = true;
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    if (block && !taken) {
        if (locked)
            GlobalUnlock(block);
        GlobalFree(block);
    }
    return hr;
}

HRESULT CopyTextToClipboard(const CString& text, HWND owner)
{
    // A byte count of 0 would be refused with E_FAIL.
    const CString copied = text.IsEmpty() ? CString(L" ") : text;
    return CopyDataToClipboard(copied.GetString(), copied.GetLength() * 2, 0, owner);
}
