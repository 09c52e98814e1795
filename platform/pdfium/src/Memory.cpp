// The engine's memory. The C runtime's heap takes one lock for every block, and under Wine two threads that
// allocate at once (a page rendered on a worker while the shown document opens, or a copy of it) wait on each
// other at nearly every block: both ran several times slower than either alone. Each thread here allocates from
// one heap of a small pool, so threads rarely share one; a block can still be freed or resized on any thread.
//
// Every malloc, calloc, realloc, free and strdup of this library (poppler, Splash, FreeType, libjpeg, OpenJPEG,
// zlib) and, through the C++ runtime linked in, every new and delete come here. A block handed out by the C
// runtime itself (none is expected) is told apart by its header and given back to the runtime. The heaps go
// when the library is unloaded, after its own static objects have gone.
// The runtime's headers declare its own strdup as imported; ours are defined under those names further down.
#define _strdup runtime_strdup
#define strdup runtime_strdup_alias
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#undef _strdup
#undef strdup

namespace {

constexpr unsigned kHeaps = 8;

// Before each block: its heap and a check word that no block of another allocator carries by chance.
struct alignas(16) BlockHeader {
    HANDLE heap;
    uintptr_t check;
};
static_assert(sizeof(BlockHeader) == 16, "blocks stay 16-byte aligned");

struct Pool {
    HANDLE heaps[kHeaps];
    DWORD slot;  // TLS index: the calling thread's heap
    uintptr_t cookie;
    LONG next;
    void(__cdecl* crtFree)(void*);
    void*(__cdecl* crtRealloc)(void*, size_t);
};

Pool g_pool;
INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK InitPool(PINIT_ONCE, PVOID, PVOID*) {
    g_pool.slot = TlsAlloc();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    g_pool.cookie = static_cast<uintptr_t>(counter.QuadPart) * 0x9E3779B97F4A7C15ull ^
                    reinterpret_cast<uintptr_t>(&g_pool) ^ GetCurrentProcessId();
    g_pool.cookie |= 1;
    HMODULE crt = GetModuleHandleW(L"msvcrt.dll");
    if (crt) {
        g_pool.crtFree = reinterpret_cast<void(__cdecl*)(void*)>(GetProcAddress(crt, "free"));
        g_pool.crtRealloc = reinterpret_cast<void*(__cdecl*)(void*, size_t)>(GetProcAddress(crt, "realloc"));
    }
    return TRUE;
}

Pool& GetPool() {
    InitOnceExecuteOnce(&g_once, InitPool, nullptr, nullptr);
    return g_pool;
}

HANDLE ThreadHeap(Pool& pool) {
    if (pool.slot == TLS_OUT_OF_INDEXES) return GetProcessHeap();
    HANDLE heap = TlsGetValue(pool.slot);
    if (heap) return heap;
    const unsigned index = static_cast<unsigned>(InterlockedIncrement(&pool.next)) % kHeaps;
    heap = pool.heaps[index];
    if (!heap) {
        HANDLE made = HeapCreate(0, 0, 0);
        if (!made) return GetProcessHeap();
        heap = InterlockedCompareExchangePointer(&pool.heaps[index], made, nullptr);
        if (heap) HeapDestroy(made);
        else heap = made;
    }
    TlsSetValue(pool.slot, heap);
    return heap;
}

uintptr_t Check(const Pool& pool, HANDLE heap, const void* user) {
    return reinterpret_cast<uintptr_t>(heap) ^ reinterpret_cast<uintptr_t>(user) ^ pool.cookie;
}

void* Hand(Pool& pool, HANDLE heap, void* base) {
    if (!base) return nullptr;
    auto* header = static_cast<BlockHeader*>(base);
    void* user = header + 1;
    header->heap = heap;
    header->check = Check(pool, heap, user);
    return user;
}

// The header of one of our blocks, or null for a block of the C runtime.
BlockHeader* Ours(const Pool& pool, void* user) {
    auto* header = static_cast<BlockHeader*>(user) - 1;
    return header->check == Check(pool, header->heap, user) ? header : nullptr;
}

// Null with errno ENOMEM, as the runtime's, when there is no memory.
void* Allocate(size_t size, DWORD flags) {
    Pool& pool = GetPool();
    void* user = nullptr;
    if (size <= static_cast<size_t>(PTRDIFF_MAX) - sizeof(BlockHeader)) {
        HANDLE heap = ThreadHeap(pool);
        user = Hand(pool, heap, HeapAlloc(heap, flags, size + sizeof(BlockHeader)));
    }
    if (!user) errno = ENOMEM;
    return user;
}

// After the library's last static object has gone; not at the process's end, which frees everything anyway.
void ReleasePool() {
    Pool& pool = GetPool();
    for (HANDLE& heap : pool.heaps) {
        if (heap) HeapDestroy(heap);
        heap = nullptr;
    }
    if (pool.slot != TLS_OUT_OF_INDEXES) TlsFree(pool.slot);
    pool.slot = TLS_OUT_OF_INDEXES;
}

}  // namespace

extern "C" {

// The runtime's own entry point: it runs the static constructors and, when the library is unloaded, the
// destructors, which still free blocks of ours.
BOOL WINAPI DllMainCRTStartup(HANDLE dll, DWORD reason, LPVOID reserved);

// The library's entry point (see CMakeLists.txt).
BOOL WINAPI PdfiumEntry(HANDLE dll, DWORD reason, LPVOID reserved) {
    const BOOL result = DllMainCRTStartup(dll, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && !reserved) ReleasePool();
    return result;
}

void* __cdecl malloc(size_t size) { return Allocate(size, 0); }

void* __cdecl calloc(size_t count, size_t size) {
    if (size && count > static_cast<size_t>(PTRDIFF_MAX) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return Allocate(count * size, HEAP_ZERO_MEMORY);
}

void __cdecl free(void* user) {
    if (!user) return;
    Pool& pool = GetPool();
    if (BlockHeader* header = Ours(pool, user)) {
        HANDLE heap = header->heap;
        header->check = 0;
        HeapFree(heap, 0, header);
    } else if (pool.crtFree) {
        pool.crtFree(user);
    }
}

void* __cdecl realloc(void* user, size_t size) {
    if (!user) return malloc(size);
    if (!size) {
        free(user);
        return nullptr;
    }
    Pool& pool = GetPool();
    BlockHeader* header = Ours(pool, user);
    if (!header) return pool.crtRealloc ? pool.crtRealloc(user, size) : nullptr;
    HANDLE heap = header->heap;
    void* moved = size <= static_cast<size_t>(PTRDIFF_MAX) - sizeof(BlockHeader)
                      ? HeapReAlloc(heap, 0, header, size + sizeof(BlockHeader))
                      : nullptr;
    if (!moved) {
        errno = ENOMEM;
        return nullptr;
    }
    return Hand(pool, heap, moved);
}

char* __cdecl _strdup(const char* text) {
    if (!text) return nullptr;
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(malloc(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

char* __cdecl strdup(const char* text) { return _strdup(text); }

}  // extern "C"
