// A test extension library: it joins the resource chain when loaded and leaves it when unloaded.
#include <afxwin.h>

static AFX_EXTENSION_MODULE g_extModule = {FALSE, NULL};

// A class that only this library knows, for lookups by name while it is loaded.
class CExtWidget : public CObject {
    DECLARE_SERIAL(CExtWidget)
public:
    CExtWidget() {}
};
IMPLEMENT_SERIAL(CExtWidget, CObject, 1)

extern "C" int APIENTRY DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_extModule, hInstance)) return 0;
        new CDynLinkLibrary(g_extModule);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_extModule);
    }
    return 1;
}
