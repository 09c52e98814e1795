#pragma once
// The class identifiers and extensions of the test preview handler and of its proxy/stub DLL. Each handler
// class is the same server started with another initialisation kind.
#include <windows.h>

namespace PreviewShellTest {

struct HandlerKind {
    const wchar_t* name;      // the server's first argument: "stream", "file" or "none"
    const wchar_t* clsid;     // the class registered for it
    const wchar_t* extension; // the test extension it previews, with its dot
};

const HandlerKind kHandlerKinds[] = {
    {L"stream", L"{6C1E3A52-4B7D-4E0F-9A21-5F0B7C3D9E11}", L".pkstream"},
    {L"file", L"{6C1E3A52-4B7D-4E0F-9A21-5F0B7C3D9E12}", L".pkfile"},
    {L"none", L"{6C1E3A52-4B7D-4E0F-9A21-5F0B7C3D9E13}", L".pknone"},
    // Classes of their own for the handlers that hang or crash: Wine keeps a dead server's class registered,
    // and the next creation of that class fails.
    {L"stream", L"{6C1E3A52-4B7D-4E0F-9A21-5F0B7C3D9E14}", L".pkhang"},
    {L"file", L"{6C1E3A52-4B7D-4E0F-9A21-5F0B7C3D9E15}", L".pkcrash"},
};

// The proxy/stub DLL's class, and the interfaces it marshals.
const wchar_t kProxyStubClsid[] = L"{6C1E3A52-4B7D-4E0F-9A21-5F0B7C3D9E20}";
const wchar_t* const kMarshalledInterfaces[] = {
    L"{8895B1C6-B41F-4C1C-A562-0D564250836F}", // IPreviewHandler
    L"{B7D14566-0509-4CCE-A71F-0A554233BD9B}", // IInitializeWithFile
    L"{B824B49D-22AC-4161-AC8A-9916E8FA3F7F}", // IInitializeWithStream
    L"{7F73BE3F-FB79-493C-A6C7-7EE14E245841}", // IInitializeWithItem
};

// What the handler draws: its first line in this colour on this background, in this font.
const COLORREF kHandlerInk = RGB(0, 0, 160);
const COLORREF kHandlerPaper = RGB(255, 250, 225);
const wchar_t kHandlerFont[] = L"Tahoma";
const int kHandlerFontHeight = -24;
const int kHandlerTextX = 10;
const int kHandlerTextY = 8;

} // namespace PreviewShellTest
