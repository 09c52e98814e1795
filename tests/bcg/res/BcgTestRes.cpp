// A test extension DLL whose resources (a PNG strip, a toolbar, a menu) are found through MFC's chain.
#include <afxwin.h>

static AFX_EXTENSION_MODULE s_module = {};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) return AfxInitExtensionModule(s_module, hInstance);
    if (reason == DLL_PROCESS_DETACH) AfxTermExtensionModule(s_module);
    return TRUE;
}

// Puts the DLL's resources into the chain (once).
extern "C" __declspec(dllexport) void BcgTestRes_Init() {
    static CDynLinkLibrary* s_library = NULL;
    if (!s_library) s_library = new CDynLinkLibrary(s_module);
}
