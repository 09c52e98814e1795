/* The proxy/stub DLL's code as widl writes it, with the IUnknown proxies that rpcrt4 exports declared first
   (the mingw headers declare them for C++ only). */
#include <objbase.h>
HRESULT STDMETHODCALLTYPE IUnknown_QueryInterface_Proxy(IUnknown* This, REFIID riid, void** ppvObject);
ULONG STDMETHODCALLTYPE IUnknown_AddRef_Proxy(IUnknown* This);
ULONG STDMETHODCALLTYPE IUnknown_Release_Proxy(IUnknown* This);
#include "PreviewHandlerProxy_p.c"
