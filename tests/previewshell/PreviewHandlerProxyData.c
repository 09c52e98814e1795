/* The DLL's class and its entry points (DllGetClassObject, DllCanUnloadNow) over widl's proxy file list. */
#define PROXY_CLSID_IS {0x6C1E3A52, 0x4B7D, 0x4E0F, {0x9A, 0x21, 0x5F, 0x0B, 0x7C, 0x3D, 0x9E, 0x20}}
#include "dlldata.c"
