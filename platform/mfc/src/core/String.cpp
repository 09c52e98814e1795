// CStringT for char and wchar_t: storage, editing, searching, conversions, resources.
#include <afx.h>
#include <wctype.h>
#include <ctype.h>
#include <atomic>
#include <climits>
#include <cstring>
#include <cstdint>
#include <vector>
#include <type_traits>

namespace {

// The zeros follow the header directly, where a string's characters would be, so they read as an
// empty string in either character width.
struct NilBlock {
    CStringData data;
    wchar_t zero[4];
};
// The shared empty string: its count never reaches zero, and any write first takes a buffer of its own.
NilBlock g_nil = {{0x40000000, 0, 0}, {0, 0, 0, 0}};

// Small string blocks come from free lists of a few sizes instead of the process heap: under Wine the heap
// costs about 120 ns an allocation and free, which a list of short tokens would pay once per token. A block's
// size follows from its nAllocLength, so the list it returns to needs no mark of its own. Pooled memory stays
// with the process and is reused, never handed back.
class CSmallBlockPool {
public:
    static constexpr size_t kLargest = 256;

    // The size a block of at least bytes gets: a class size when it is small, else bytes itself.
    static size_t RoundUp(size_t bytes) {
        // Allocation and release both need the rounded size, because it alone tells which list a
        // block belongs to.
        return bytes <= kLargest ? kSizes[IndexOf(bytes)] : bytes;
    }

    constexpr CSmallBlockPool();

    // The owner thread's common case is expanded into the string's own allocation and release, with nothing to
    // save on the way in: a call with the full slow path's frame cost as much as the work itself.
    __attribute__((always_inline)) void* Allocate(size_t size) {
        // The size must be one of the class sizes, as RoundUp returns them: AllocateShared cuts
        // exactly that many bytes from a chunk.
        size_t index = IndexOf(size);
        Lists& own = m_owner[index];
        // The block freed last is handed out first, being the one most likely still in the cache.
        // Only the owner thread touches these lists, so no lock is taken.
        if (IsOwnerThread() && own.count) return own.stack[--own.count];
        return AllocateShared(index, size);
    }

    __attribute__((always_inline)) void Free(void* block, size_t size) {
        // The size has to be the one the block was allocated with, or the block would end up in
        // the list of another class.
        size_t index = IndexOf(size);
        Lists& own = m_owner[index];
        // A full array, or one not yet allocated, has count equal to capacity and takes the slow
        // path, where Push can make it larger.
        if (IsOwnerThread() && own.count < own.capacity) {
            own.stack[own.count++] = block;
            return;
        }
        FreeSlow(block, index);
    }

private:
    // All are multiples of 16, so blocks cut one after another from a chunk stay aligned to 16
    // bytes.
    static constexpr size_t kSizes[] = {32, 48, 64, 96, 128, 192, 256};
    static constexpr size_t kClassCount = sizeof(kSizes) / sizeof(kSizes[0]);
    // This is also the granularity in which VirtualAlloc reserves addresses, so a smaller
    // reservation would waste the rest.
    static constexpr size_t kChunkBytes = 64 * 1024;
    // Free blocks are kept in arrays rather than linked through themselves: taking one then reads the array
    // (in order, so the processor fetches it ahead), not the block, which is often out of the cache.
    struct Lists {
        void** stack = NULL;
        size_t count = 0;
        size_t capacity = 0;
    };
    // The shared side of one size class: a spin lock, the freed blocks, and the part of the
    // current chunk that has not been cut up yet. All but the lock itself are touched only with
    // the lock held.
    struct Class {
        std::atomic<bool> locked{false};
        Lists lists;
        char* next = NULL;
        size_t left = 0;
    };

    // The class of a size up to kLargest, looked up by its 16-byte step: once per string made and freed.
    static constexpr unsigned char kClassOfStep[17] = {0, 0, 0, 1, 2, 3, 3, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
    // Rounds up to a 16-byte step and looks the class up. A size of 100 gives 115 >> 4 = 7, class
    // 4, so 128 bytes. The largest size, 256, gives step 16, the last entry of the table.
    static size_t IndexOf(size_t size) { return kClassOfStep[(size + 15) >> 4]; }
    // The first thread that makes a string (the program's UI thread) keeps lists of its own that need no lock;
    // blocks it frees go there, blocks other threads free go to the shared lists.
    // Only the owner ever fills its own lists, so a thread that finds them in use need not claim ownership.
    bool IsOwnerThread() const { return m_ownerThread.load(std::memory_order_relaxed) == CurrentThreadId(); }
    __attribute__((noinline)) void* AllocateShared(size_t index, size_t size) {
        // This test may claim ownership, unlike the one in the inlined path, which only compares
        // ids.
        if (OnOwnerThread()) {
            Lists& own = m_owner[index];
            if (own.count) return own.stack[--own.count];
        }
        Class& c = m_classes[index];
        Lock(c);
        void* block = NULL;
        // Freed blocks are used up before a chunk is cut further.
        if (c.lists.count) {
            block = c.lists.stack[--c.lists.count];
        } else {
            // A remainder too small for one block is abandoned with its chunk: 64 KB holds 1365
            // blocks of 48 bytes and leaves 16 bytes.
            if (c.left < size) NewChunk(c);
            block = c.next;
            // When the system gave no chunk, next is NULL and left is 0, so this call returns NULL
            // and a later one tries again. The string's Allocate turns the NULL into a memory
            // exception.
            if (block) {
                c.next += size;
                c.left -= size;
            }
        }
        Unlock(c);
        return block;
    }
    __attribute__((noinline)) void FreeSlow(void* block, size_t index) {
        // Lets the owner's array grow. Blocks from other threads go to the shared list, and so
        // does the owner's block when the larger array cannot be allocated.
        if (OnOwnerThread() && Push(m_owner[index], block)) return;
        Class& c = m_classes[index];
        Lock(c);
        // With no room to keep it, the block is lost to the pool (never reused while another holds it).
        Push(c.lists, block);
        Unlock(c);
    }
    bool OnOwnerThread() {
        DWORD self = CurrentThreadId();
        DWORD owner = m_ownerThread.load(std::memory_order_relaxed);
        // Zero means that no thread has claimed the pool yet. The exchange succeeds for one thread
        // only; a thread that loses the race reloads the value, sees the winner and works with the
        // shared lists.
        if (owner == 0) {
            m_ownerThread.compare_exchange_strong(owner, self);
            owner = m_ownerThread.load(std::memory_order_relaxed);
        }
        return owner == self;
    }
    // The thread's id read from its TEB: GetCurrentThreadId is a call into another module, paid twice a string.
    static DWORD CurrentThreadId() {
#if defined(__x86_64__)
        // Read through the segment register directly: the intrinsic's null-based pointer trips the bounds check.
        DWORD id;
        __asm__("movl %%gs:0x48, %0" : "=r"(id));
        return id;
#else
        return ::GetCurrentThreadId();
#endif
    }
    static void Lock(Class& c) {
        // The acquire here pairs with the release in Unlock, so the lists are seen as the last
        // holder left them. After 64 spins the thread gives up its time slice, so that a holder
        // that was interrupted can run and let go.
        for (int spins = 0; c.locked.exchange(true, std::memory_order_acquire); ++spins) {
            if (spins > 64) ::SwitchToThread();
            else YieldProcessor();
        }
    }
    static void Unlock(Class& c) { c.locked.store(false, std::memory_order_release); }
    // Replaces whatever was left of the old chunk; the caller holds the lock of the class.
    static void NewChunk(Class& c) {
        c.next = static_cast<char*>(::VirtualAlloc(NULL, kChunkBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        c.left = c.next ? kChunkBytes : 0;
    }
    // Adds a block and doubles a full array, starting at 4096 entries. The array comes from malloc
    // and not from the pool. When that fails nothing has changed and the result is false.
    static bool Push(Lists& lists, void* block) {
        if (lists.count == lists.capacity) {
            size_t capacity = lists.capacity ? lists.capacity * 2 : 4096;
            void** stack = static_cast<void**>(malloc(capacity * sizeof(void*)));
            if (!stack) return false;
            // An array without entries may be NULL, and memcpy should not be given that.
            if (lists.count) memcpy(stack, lists.stack, lists.count * sizeof(void*));
            free(lists.stack);
            lists.stack = stack;
            lists.capacity = capacity;
        }
        lists.stack[lists.count++] = block;
        return true;
    }

    // Relaxed access is enough, because the id guards no data of other threads: the lists it leads
    // to are used by that one thread alone.
    std::atomic<DWORD> m_ownerThread{0};
    Lists m_owner[kClassCount];
    Class m_classes[kClassCount];
};

// Larger blocks up to 32 MB are powers of two, and a few freed ones of each size wait for the next string of that
// size: a string that is built again and again (a line, a report, an escaped text) then takes no fresh pages from
// the system, which under Wine costs more than the appends themselves. At most 64 MB wait in all.
class CLargeBlockCache {
public:
    static constexpr size_t kLargestCached = 32u << 20;

    // Doubles from 512 until the request fits, so 5000 bytes become 8192. Above 32 MB the size is
    // left exact, and such blocks are never cached.
    static size_t RoundUp(size_t bytes) {
        if (bytes > kLargestCached) return bytes;
        size_t size = kSmallest;
        while (size < bytes) size <<= 1;
        return size;
    }

    // Expects a size from RoundUp. NULL means that nothing of that size is waiting, and the caller
    // then goes to malloc.
    void* Take(size_t size) {
        if (size > kLargestCached) return NULL;
        Lock();
        Slot& slot = m_slots[IndexOf(size)];
        void* block = slot.count ? slot.blocks[--slot.count] : NULL;
        // Keep tests its limit against this sum, so it has to follow each block that leaves the
        // cache.
        if (block) m_total -= size;
        Unlock();
        return block;
    }

    // False when the block is not kept; the caller frees it.
    bool Keep(void* block, size_t size) {
        if (size > kLargestCached) return false;
        Lock();
        Slot& slot = m_slots[IndexOf(size)];
        // Two limits apply: two blocks of a size and 64 MB over all sizes. Two waiting blocks of
        // 32 MB therefore use up the whole allowance.
        bool kept = slot.count < kPerSize && m_total + size <= kMostWaiting;
        if (kept) {
            slot.blocks[slot.count++] = block;
            m_total += size;
        }
        Unlock();
        return kept;
    }

private:
    static constexpr size_t kSmallest = 512;
    static constexpr int kPerSize = 2;
    static constexpr size_t kMostWaiting = 64u << 20;
    struct Slot {
        void* blocks[kPerSize] = {};
        int count = 0;
    };

    // Counts the doublings from 512: 4096 gives 3, and 32 MB gives 16, the last of the 17 slots.
    static constexpr int IndexOf(size_t size) {
        int index = 0;
        for (size_t s = kSmallest; s < size; s <<= 1) ++index;
        return index;
    }
    void Lock() {
        for (int spins = 0; m_locked.exchange(true, std::memory_order_acquire); ++spins) {
            if (spins > 64) ::SwitchToThread();
            else YieldProcessor();
        }
    }
    void Unlock() { m_locked.store(false, std::memory_order_release); }

    std::atomic<bool> m_locked{false};
    Slot m_slots[17]; // 512 bytes, 1 KB, ... 32 MB
    // The bytes of all waiting blocks, changed only under the lock.
    size_t m_total = 0;
};

CLargeBlockCache& LargeBlocks() {
    // Left undestroyed on purpose, as static strings may still be released while the process ends.
    static CLargeBlockCache* cache = new CLargeBlockCache;
    return *cache;
}

// Constant-initialised and never destroyed, so it is there before any static string of this module is made and
// after the last one of another module is released; a plain global also spares every string a guarded call.
constexpr CSmallBlockPool::CSmallBlockPool() = default;
CSmallBlockPool g_smallBlocks;
static_assert(std::is_trivially_destructible<CSmallBlockPool>::value, "the pool must outlive every string");

inline CSmallBlockPool& SmallBlocks() { return g_smallBlocks; }

// Out of line, so that releasing a short string saves no registers for it.
__attribute__((noinline)) void ReleaseLarge(void* p, size_t bytes) {
    // Blocks above the pool's sizes come from malloc, so free is the right way out for one that
    // the cache turns down.
    if (!LargeBlocks().Keep(p, bytes)) free(p);
}

template<typename T> size_t BlockBytes(int nAllocLength) {
    // The header, the characters and one more for the terminator. The cast comes before the
    // addition so that a length near INT_MAX does not overflow. Allocate and Release both rely on
    // this formula.
    return sizeof(CStringData) + ((size_t)nAllocLength + 1) * sizeof(T);
}

// memcpy for the few bytes of a token without a call: two overlapping moves of a fixed size cover any length
// from that size to twice it.
inline void CopyShort(void* to, const void* from, size_t bytes) {
    // The two buffers must not overlap each other, as the lengths not treated specially go to
    // memcpy.
    char* d = static_cast<char*>(to);
    const char* s = static_cast<const char*>(from);
    if (bytes >= 8 && bytes <= 32) {
        if (bytes <= 16) {
            // For 12 bytes the first move covers 0 to 7 and the second 4 to 11; bytes 4 to 7 are
            // written twice with the same values.
            uint64_t a, b;
            memcpy(&a, s, 8);
            memcpy(&b, s + bytes - 8, 8);
            memcpy(d, &a, 8);
            memcpy(d + bytes - 8, &b, 8);
        } else {
            char a[16], b[16];
            memcpy(a, s, 16);
            memcpy(b, s + bytes - 16, 16);
            memcpy(d, a, 16);
            memcpy(d + bytes - 16, b, 16);
        }
    } else if (bytes >= 2 && bytes < 8) {
        uint32_t a, b;
        if (bytes >= 4) {
            memcpy(&a, s, 4);
            memcpy(&b, s + bytes - 4, 4);
            memcpy(d, &a, 4);
            memcpy(d + bytes - 4, &b, 4);
        } else {
            // Two or three bytes: one move of two and, where needed, the last byte alone.
            uint16_t c2;
            memcpy(&c2, s, 2);
            memcpy(d, &c2, 2);
            if (bytes == 3) d[2] = s[2];
        }
    } else {
        // Reached for 0 or 1 byte and for more than 32.
        memcpy(d, s, bytes);
    }
}

// NULL counts as empty, which lets assignments and appends accept a null pointer as an empty text.
inline size_t Len(const wchar_t* p) { return p ? wcslen(p) : 0; }
inline size_t Len(const char* p) { return p ? strlen(p) : 0; }

inline bool IsSpace(wchar_t c) { return iswspace(c) != 0; }
// isspace is defined only for values of unsigned char and EOF, so a character above 0x7F must not
// reach it as a negative number.
inline bool IsSpace(char c) { return isspace((unsigned char)c) != 0; }

template<typename T> inline bool InSet(T c, const T* set) {
    // The terminator ends the set, so a zero character is never found in it.
    for (; *set; ++set) if (*set == c) return true;
    return false;
}

// Other character width, converted with the ANSI code page.
int ToWide(const char* p, int n, wchar_t* out, int cap) {
    // The system call treats a length of zero as an error, hence the early return. With cap 0 it
    // only reports the length needed. As n is given explicitly, no terminator is written.
    if (n == 0) return 0;
    return ::MultiByteToWideChar(CP_ACP, 0, p, n, out, cap);
}
int ToNarrow(const wchar_t* p, int n, char* out, int cap) {
    if (n == 0) return 0;
    // Characters the code page lacks are replaced by the system's default character.
    return ::WideCharToMultiByte(CP_ACP, 0, p, n, out, cap, NULL, NULL);
}

inline void LowerBuf(wchar_t* p, int n) { if (n > 0) ::CharLowerBuffW(p, (DWORD)n); }
inline void LowerBuf(char* p, int n) { if (n > 0) ::CharLowerBuffA(p, (DWORD)n); }
inline void UpperBuf(wchar_t* p, int n) { if (n > 0) ::CharUpperBuffW(p, (DWORD)n); }
inline void UpperBuf(char* p, int n) { if (n > 0) ::CharUpperBuffA(p, (DWORD)n); }

// From here on overloads in pairs let the templates pick the wide or narrow C function by argument
// type.
inline int CmpNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
inline int CmpNoCase(const char* a, const char* b) { return _stricmp(a, b); }
inline int Coll(const wchar_t* a, const wchar_t* b) { return wcscoll(a, b); }
inline int Coll(const char* a, const char* b) { return strcoll(a, b); }
inline int CollNoCase(const wchar_t* a, const wchar_t* b) { return _wcsicoll(a, b); }
inline int CollNoCase(const char* a, const char* b) { return _stricoll(a, b); }
inline int Cmp(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b); }
inline int Cmp(const char* a, const char* b) { return strcmp(a, b); }

// Position of pat (length m) in text (length n) from 0, or -1. Linear in n + m: short patterns scan
// with a bounded compare per position, longer ones use Knuth-Morris-Pratt.
template<typename T>
int SearchText(const T* text, int n, const T* pat, int m) {
    // An empty pattern is found at once, at position 0, which is how Find comes to return iStart
    // for an empty substring.
    if (m == 0) return 0;
    if (m > n) return -1;
    if (m <= 8) {
        const T first = pat[0];
        // Comparing i + m with n keeps text[i + k] within the text, so no terminator is needed. At
        // most 8 characters are compared at each position, which bounds the work.
        for (int i = 0; i + m <= n; ++i) {
            if (text[i] != first) continue;
            int k = 1;
            while (k < m && text[i + k] == pat[k]) ++k;
            if (k == m) return i;
        }
        return -1;
    }
    // fail[i] is the length of the longest proper prefix of pat that also ends at i. For abcabcabd
    // the values are 0 0 0 1 2 3 4 5 0.
    std::vector<int> fail((size_t)m, 0);
    for (int i = 1, k = 0; i < m; ++i) {
        while (k > 0 && pat[i] != pat[k]) k = fail[(size_t)k - 1];
        if (pat[i] == pat[k]) ++k;
        fail[(size_t)i] = k;
    }
    // i never moves back. On a mismatch k falls to the next shorter prefix that still fits, so
    // characters already read are not compared from the start again.
    for (int i = 0, k = 0; i < n; ++i) {
        while (k > 0 && text[i] != pat[k]) k = fail[(size_t)k - 1];
        if (text[i] == pat[k]) ++k;
        // i is the last matched character: a match of 9 that ends at 20 began at 12.
        if (k == m) return i - m + 1;
    }
    return -1;
}

// Reads the string with this id from a module's string table, in the given language (0: neutral search).
template<typename T>
bool LoadFromTable(HINSTANCE hInst, UINT nID, WORD wLang, CStringT<T>& out) {
    // String tables are stored in blocks of 16. Id 1000 lies in block (1000 >> 4) + 1 = 63 as
    // entry 1000 & 15 = 8. Note that the two functions take type and name in opposite order.
    HRSRC hRes = wLang ? ::FindResourceExW(hInst, (LPCWSTR)RT_STRING, MAKEINTRESOURCEW((nID >> 4) + 1), wLang)
                       : ::FindResourceW(hInst, MAKEINTRESOURCEW((nID >> 4) + 1), (LPCWSTR)RT_STRING);
    if (hRes == NULL) return false;
    HGLOBAL hGlob = ::LoadResource(hInst, hRes);
    if (hGlob == NULL) return false;
    const WORD* p = (const WORD*)::LockResource(hGlob);
    DWORD cb = ::SizeofResource(hInst, hRes);
    if (p == NULL) return false;
    const WORD* end = (const WORD*)((const BYTE*)p + cb);
    // An entry is a length word followed by that many UTF-16 units without a terminator. An unused
    // id still has its length word of 0, so each step skips one word plus the text.
    for (UINT i = 0; i < (nID & 15); ++i) {
        if (p >= end) return false;
        p += 1 + *p;
    }
    // A length of 0 is how the table marks an id that is not there, so an empty string cannot be
    // told from a missing one.
    if (p >= end || *p == 0) return false;
    int n = (int)*p;
    // An entry that would reach past the end of the resource is refused and out stays unchanged.
    if (p + 1 + n > end) return false;
    // Goes through CStringW because the table is always UTF-16; for char the outer constructor
    // then converts to the ANSI code page.
    out = CStringT<T>(CStringW((const wchar_t*)(p + 1), n));
    return true;
}

}  // namespace

// ---- storage -------------------------------------------------------------------------------------------
template<typename T>
CStringData* CStringT<T>::NilData() noexcept { return &g_nil.data; }

// Returns an unattached block with one reference, holding an empty text. nAllocLength may come out
// larger than asked, since the rounding surplus is given to the string. Failure is an exception,
// never NULL.
template<typename T>
CStringData* CStringT<T>::Allocate(int nLength) {
    if (nLength < 0) AfxThrowInvalidArgException();
    size_t bytes = BlockBytes<T>(nLength);
    CStringData* p;
    if (bytes <= CSmallBlockPool::kLargest) {
        // The block's whole room is the string's: its nAllocLength then names its size class.
        bytes = CSmallBlockPool::RoundUp(bytes);
        // The inverse of BlockBytes, with 1 taken off for the terminator. Release computes the
        // size again from nAllocLength, so that field must never be changed on a live block.
        nLength = (int)((bytes - sizeof(CStringData)) / sizeof(T)) - 1;
        p = (CStringData*)SmallBlocks().Allocate(bytes);
    } else {
        bytes = CLargeBlockCache::RoundUp(bytes);
        // nAllocLength is an int, so the room reported is capped at INT_MAX.
        nLength = (int)std::min<size_t>((bytes - sizeof(CStringData)) / sizeof(T) - 1, INT_MAX);
        p = (CStringData*)LargeBlocks().Take(bytes);
        if (p == NULL) p = (CStringData*)malloc(bytes);
    }
    if (p == NULL) AfxThrowMemoryException();
    p->nRefs = 1;
    p->nDataLength = 0;
    p->nAllocLength = nLength;
    ((T*)p->data())[0] = 0;
    return p;
}

template<typename T>
void CStringT<T>::Release() noexcept {
    // Gives up this string's reference and frees the block with the last one. m_pszData still
    // points to the old block afterwards, so a caller that goes on using the string must attach
    // another one at once.
    CStringData* p = GetData();
    if (p == &g_nil.data) return;
    // A sole owner needs no interlocked decrement: nobody else can take a reference meanwhile.
    if (p->nRefs > 1 && ::InterlockedDecrement(&p->nRefs) > 0) return;
    // Gives the same rounded size that Allocate used, which sends the block back to the right
    // list. A locked buffer, with nRefs at -1, has one owner and is freed here too.
    size_t bytes = BlockBytes<T>(p->nAllocLength);
    if (bytes <= CSmallBlockPool::kLargest) SmallBlocks().Free(p, bytes);
    else ReleaseLarge(p, bytes);
}

template<typename T>
T* CStringT<T>::PrepareWrite(int nLength) {
    // The gate to every change: afterwards the string alone owns a buffer with room for nLength
    // characters and a terminator, and the old text is kept as far as it fits. The caller still
    // has to set the new length. Pointers taken from the string earlier may be invalid.
    if (nLength < 0) AfxThrowInvalidArgException();
    CStringData* pOld = GetData();
    // The nil block counts as shared whatever its count says, because it must never be written.
    bool shared = pOld == &g_nil.data || pOld->nRefs > 1;
    if (!shared && nLength <= pOld->nAllocLength) return m_pszData;
    int nAlloc = nLength;
    if (!shared || pOld->nDataLength > 0) {
        // Grow geometrically so that repeated appends stay linear.
        int grow = pOld->nAllocLength + pOld->nAllocLength / 2;
        // With room for 100, a request for 101 allocates 150 while one for 400 allocates 400. A
        // shared buffer that is large enough is copied without this extra.
        if (nLength > pOld->nAllocLength && grow > nAlloc) nAlloc = grow;
    }
    if (nAlloc < 8) nAlloc = nLength > 0 ? 8 : 0;
    CStringData* pNew = Allocate(nAlloc);
    // When the request is shorter than the text, only the part that fits is copied.
    int nKeep = std::min(pOld->nDataLength, nLength);
    memcpy(pNew->data(), m_pszData, (size_t)nKeep * sizeof(T));
    pNew->nDataLength = nKeep;
    ((T*)pNew->data())[nKeep] = 0;
    // Comes after the copy, because this may free the block that was just read.
    Release();
    Attach(pNew);
    return m_pszData;
}

template<typename T>
void CStringT<T>::SetLength(int nLength) {
    // Expects a buffer from PrepareWrite with room for nLength and does not check it. The nil
    // block is passed over: its length is always 0 and it is never written.
    CStringData* p = GetData();
    if (p == &g_nil.data) return;
    p->nDataLength = nLength;
    m_pszData[nLength] = 0;
}

template<typename T>
void CStringT<T>::AssignOther(PCYSTR psz, int nLength) {
    // Zero and negative lengths both leave the string empty, so a null source with length 0 is
    // accepted as well.
    if (nLength <= 0) { Empty(); return; }
    int n;
    if constexpr (sizeof(T) == sizeof(wchar_t)) {
        // Converts twice: the first call only measures, because the number of characters can
        // change with the code page. The second writes exactly n characters and SetLength adds the
        // terminator.
        n = ToWide((const char*)psz, nLength, NULL, 0);
        T* buf = PrepareWrite(n);
        ToWide((const char*)psz, nLength, (wchar_t*)buf, n);
    } else {
        n = ToNarrow((const wchar_t*)psz, nLength, NULL, 0);
        T* buf = PrepareWrite(n);
        ToNarrow((const wchar_t*)psz, nLength, (char*)buf, n);
    }
    SetLength(n);
}

// ---- construction ----------------------------------------------------------------------------------------
template<typename T> CStringT<T>::CStringT() noexcept { Attach(NilData()); }

// Copies by sharing the block and counting one more user; PrepareWrite separates the two on the
// first change.
template<typename T> CStringT<T>::CStringT(const CStringT& src) noexcept {
    CStringData* p = src.GetData();
    if (p != &g_nil.data && p->nRefs >= 0) {
        ::InterlockedIncrement(&p->nRefs);
        m_pszData = src.m_pszData;
    } else {
        Attach(NilData());
        // A locked buffer has a negative count and may be written through a raw pointer, so its
        // text is copied and not shared. The new string is attached to the nil block first because
        // SetString needs a valid state to start from.
        if (p != &g_nil.data) SetString(src.m_pszData, p->nDataLength);
    }
}

template<typename T> CStringT<T>::CStringT(CStringT&& src) noexcept {
    m_pszData = src.m_pszData;
    // The reference moves over without touching the count, and the source becomes a valid empty
    // string.
    src.Attach(NilData());
}

template<typename T> CStringT<T>::CStringT(PCXSTR psz) {
    Attach(NilData());
    // A pointer value below 65536 is a resource id made with MAKEINTRESOURCE, not an address, and
    // must not be read. If the id is not found the string stays empty.
    if (psz != NULL && IS_INTRESOURCE(psz)) LoadString(LOWORD((UINT_PTR)psz));
    else SetString(psz, (int)Len(psz));
}

template<typename T> CStringT<T>::CStringT(PCYSTR psz) {
    Attach(NilData());
    if (psz != NULL && IS_INTRESOURCE(psz)) LoadString(LOWORD((UINT_PTR)psz));
    else AssignOther(psz, (int)Len(psz));
}

template<typename T> CStringT<T>::CStringT(PCXSTR pch, int nLength) {
    Attach(NilData());
    // Attached to the nil block beforehand, so the members are valid when this throws. Zero
    // characters inside the given length are kept.
    if (nLength < 0 || (pch == NULL && nLength > 0)) AfxThrowInvalidArgException();
    if (nLength == 0) return;
    // A new string takes its block at once: one per token of a split text, so the short way counts.
    CStringData* p = Allocate(nLength);
    T* data = (T*)p->data();
    CopyShort(data, pch, (size_t)nLength * sizeof(T));
    data[nLength] = 0;
    p->nDataLength = nLength;
    // The nil block is not counted, so it can be replaced without a Release.
    Attach(p);
}

template<typename T> CStringT<T>::CStringT(PCYSTR pch, int nLength) {
    Attach(NilData());
    if (nLength < 0 || (pch == NULL && nLength > 0)) AfxThrowInvalidArgException();
    AssignOther(pch, nLength);
}

template<typename T> CStringT<T>::CStringT(XCHAR ch, int nRepeat) {
    Attach(NilData());
    // Zero and negative counts give an empty string and no exception.
    if (nRepeat > 0) {
        T* p = PrepareWrite(nRepeat);
        for (int i = 0; i < nRepeat; ++i) p[i] = ch;
        SetLength(nRepeat);
    }
}

template<typename T> CStringT<T>::CStringT(const unsigned char* psz) {
    Attach(NilData());
    // Bytes are taken as ANSI text: used as they are in a narrow string and converted in a wide
    // one.
    if constexpr (sizeof(T) == 1) SetString((const T*)psz, (int)Len((const char*)psz));
    else AssignOther((PCYSTR)psz, (int)Len((const char*)psz));
}

template<typename T> CStringT<T>::CStringT(const CStringT<YCHAR>& src) {
    Attach(NilData());
    AssignOther(src.GetString(), src.GetLength());
}

template<typename T> CStringT<T>::~CStringT() noexcept { Release(); }

template<typename T> CStringT<T>& CStringT<T>::operator=(const CStringT& src) noexcept {
    // Equal pointers mean the same block, which covers self-assignment as well as two strings that
    // already share.
    if (m_pszData != src.m_pszData) {
        CStringData* p = src.GetData();
        // Sharing needs both sides unlocked. If the source is locked its text is copied; if the
        // target is locked the text is written into its own buffer, as far as it has room, since
        // someone holds a pointer to it.
        if (p != &g_nil.data && p->nRefs >= 0 && GetData()->nRefs >= 0) {
            ::InterlockedIncrement(&p->nRefs);
            Release();
            m_pszData = src.m_pszData;
        } else {
            // The nil block ends up here too when its text is assigned: with length 0 SetString
            // just empties the string.
            SetString(src.m_pszData, p->nDataLength);
        }
    }
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::operator=(CStringT&& src) noexcept {
    // Without this test a string moved to itself would release its block and then go on using it.
    if (this != &src) {
        Release();
        m_pszData = src.m_pszData;
        src.Attach(NilData());
    }
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::operator=(PCXSTR psz) {
    // NULL gives an empty string. Unlike the constructor, assignment does not look for resource
    // ids in small pointer values.
    SetString(psz);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::operator=(PCYSTR psz) {
    AssignOther(psz, (int)Len(psz));
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::operator=(const CStringT<YCHAR>& src) {
    AssignOther(src.GetString(), src.GetLength());
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::operator=(XCHAR ch) {
    SetString(&ch, 1);
    return *this;
}

// ---- access ----------------------------------------------------------------------------------------------
template<typename T> void CStringT<T>::Empty() {
    CStringData* p = GetData();
    // Already empty, and the nil block must not be written.
    if (p == &g_nil.data) return;
    // A shared block is left to the others. A sole owner keeps its buffer at length 0, so that
    // filling the string again needs no allocation.
    if (p->nRefs > 1) {
        Release();
        Attach(NilData());
    } else {
        SetLength(0);
    }
}

template<typename T> void CStringT<T>::SetAt(int iChar, XCHAR ch) {
    // The position of the terminator is out of range too, so the text cannot lose its end this
    // way.
    if (iChar < 0 || iChar >= GetLength()) AfxThrowInvalidArgException();
    int n = GetLength();
    T* p = PrepareWrite(n);
    p[iChar] = ch;
}

template<typename T> void CStringT<T>::SetString(PCXSTR psz) { SetString(psz, (int)Len(psz)); }

template<typename T> void CStringT<T>::SetString(PCXSTR psz, int nLength) {
    if (nLength < 0) AfxThrowInvalidArgException();
    if (nLength == 0) { Empty(); return; }
    if (psz == NULL) AfxThrowInvalidArgException();
    // The source may lie inside this string's own buffer.
    if (psz >= m_pszData && psz <= m_pszData + GetLength()) {
        CStringT copy(psz, nLength);
        *this = std::move(copy);
        return;
    }
    T* p = PrepareWrite(nLength);
    // memcpy is enough, as the overlapping case has been dealt with above.
    memcpy(p, psz, (size_t)nLength * sizeof(T));
    SetLength(nLength);
}

// ---- buffers ---------------------------------------------------------------------------------------------
template<typename T> T* CStringT<T>::GetBuffer() {
    // Asks for no more than the present length, so the caller may change characters but not add
    // any. The buffer is the string's own afterwards, even if it was shared.
    return PrepareWrite(GetLength());
}

template<typename T> T* CStringT<T>::GetBuffer(int nMinBufferLength) {
    // A smaller request never cuts the text.
    int n = std::max(nMinBufferLength, GetLength());
    CStringData* p = GetData();
    if (n == 0 && p == &g_nil.data) {
        // A caller may write the terminator: give it a buffer of its own.
        CStringData* pNew = Allocate(0);
        Attach(pNew);
        return m_pszData;
    }
    return PrepareWrite(n);
}

template<typename T> T* CStringT<T>::GetBufferSetLength(int nLength) {
    T* p = GetBuffer(nLength);
    // The length counts at once, before the caller has written anything; characters beyond the old
    // text hold whatever the memory held. A shorter length cuts the text.
    SetLength(nLength);
    return p;
}

// Ends a direct write into the buffer. A negative length means that the text is measured here, so
// the caller must have written a terminator unless the buffer is full.
template<typename T> void CStringT<T>::ReleaseBuffer(int nNewLength) {
    CStringData* p = GetData();
    if (p == &g_nil.data) return;
    if (nNewLength < 0) {
        // Up to the first terminator within the buffer.
        int nMax = p->nAllocLength;
        // The search stops at the capacity: a buffer filled to the last character gets that
        // length, and SetLength puts the terminator into the extra place that Allocate reserves.
        int n = 0;
        while (n < nMax && m_pszData[n]) ++n;
        nNewLength = n;
    }
    if (nNewLength > p->nAllocLength) AfxThrowInvalidArgException();
    SetLength(nNewLength);
}

template<typename T> void CStringT<T>::ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }

template<typename T> void CStringT<T>::Preallocate(int nLength) {
    int n = GetLength();
    // Takes the larger of the two so that a small request cannot cut the text; only the room
    // changes, not the length.
    PrepareWrite(std::max(n, nLength));
    SetLength(n);
}

template<typename T> void CStringT<T>::FreeExtra() {
    CStringData* p = GetData();
    // Requires exactly one reference, which leaves out shared blocks and also locked ones, whose
    // address must stay. The new block is still rounded up to a size class, so some spare room can
    // remain.
    if (p == &g_nil.data || p->nDataLength == p->nAllocLength || p->nRefs != 1) return;
    CStringT copy(m_pszData, p->nDataLength);
    *this = std::move(copy);
}

template<typename T> T* CStringT<T>::LockBuffer() {
    T* p = GetBuffer();
    CStringData* d = GetData();
    // A count of -1 marks the buffer as locked: copying or assigning this string then copies the
    // text, so nobody else comes to share the buffer behind the returned pointer.
    if (d != &g_nil.data) d->nRefs = -1;
    return p;
}

template<typename T> void CStringT<T>::UnlockBuffer() {
    CStringData* d = GetData();
    // Back to one reference, the only number possible, since a locked buffer is never shared.
    if (d != &g_nil.data && d->nRefs < 0) d->nRefs = 1;
}

template<typename T> void CStringT<T>::Truncate(int nNewLength) {
    if (nNewLength < 0 || nNewLength > GetLength()) AfxThrowInvalidArgException();
    if (nNewLength == GetLength()) return;
    // A shared buffer is copied first so that the other strings keep their full text.
    PrepareWrite(nNewLength);
    SetLength(nNewLength);
}

// ---- building --------------------------------------------------------------------------------------------
template<typename T> void CStringT<T>::Append(PCXSTR psz) { Append(psz, (int)Len(psz)); }

template<typename T> void CStringT<T>::Append(PCXSTR psz, int nLength) {
    if (nLength <= 0) return;
    if (psz == NULL) AfxThrowInvalidArgException();
    int n = GetLength();
    // Appending a string to itself, or a part of it, would read from a buffer that PrepareWrite
    // may just have replaced. The copy lies outside this buffer, so the second call takes the
    // normal way.
    if (psz >= m_pszData && psz <= m_pszData + n) {
        CStringT copy(psz, nLength);
        Append(copy.GetString(), nLength);
        return;
    }
    // The geometric growth in PrepareWrite makes a long run of appends cost time in proportion to
    // the final length.
    T* p = PrepareWrite(n + nLength);
    memcpy(p + n, psz, (size_t)nLength * sizeof(T));
    SetLength(n + nLength);
}

template<typename T> void CStringT<T>::Append(const CStringT& str) {
    // A string that never had a buffer simply shares the other's block. One that was emptied but
    // kept its buffer copies into it.
    if (IsEmpty() && GetData() == &g_nil.data) { *this = str; return; }
    Append(str.GetString(), str.GetLength());
}

template<typename T> void CStringT<T>::AppendCharGrowing(XCHAR ch) {
    int n = GetLength();
    // One more than the length: at 8 characters with room for 8 the buffer grows to at least 12,
    // and the next few characters need no allocation.
    T* p = PrepareWrite(n + 1);
    p[n] = ch;
    SetLength(n + 1);
}

template<typename T> int CStringT<T>::Insert(int iIndex, PCXSTR psz) {
    int n = GetLength();
    // An index outside the text is moved to the nearer end, so inserting at 100 into abc appends.
    if (iIndex < 0) iIndex = 0;
    if (iIndex > n) iIndex = n;
    int m = (int)Len(psz);
    if (m > 0) {
        // The text is copied first because psz may point into this string, whose buffer is about
        // to be changed.
        CStringT ins(psz, m);
        T* p = PrepareWrite(n + m);
        // Moves the tail up before the gap is filled. To insert cd at 2 in abef, the 2 characters
        // from position 2 move to position 4.
        memmove(p + iIndex + m, p + iIndex, (size_t)(n - iIndex) * sizeof(T));
        memcpy(p + iIndex, ins.GetString(), (size_t)m * sizeof(T));
        SetLength(n + m);
    }
    return GetLength();
}

template<typename T> int CStringT<T>::Insert(int iIndex, XCHAR ch) {
    T buf[2] = {ch, 0};
    // A zero character would end the text for C functions, so it is ignored.
    if (ch == 0) return GetLength();
    return Insert(iIndex, buf);
}

template<typename T> int CStringT<T>::Delete(int iIndex, int nCount) {
    int n = GetLength();
    if (iIndex < 0) iIndex = 0;
    if (nCount > 0 && iIndex < n) {
        // Compares with the rest of the text and does not add iIndex to nCount, so even INT_MAX as
        // a count cannot overflow and means up to the end.
        if (nCount > n - iIndex) nCount = n - iIndex;
        T* p = PrepareWrite(n);
        // Deleting 2 at index 1 from abcdef moves the 3 characters from position 3 down to 1 and
        // leaves adef.
        memmove(p + iIndex, p + iIndex + nCount, (size_t)(n - iIndex - nCount) * sizeof(T));
        SetLength(n - nCount);
    }
    return GetLength();
}

template<typename T> int CStringT<T>::Remove(XCHAR chRemove) {
    int n = GetLength();
    int count = 0;
    // Counts first, so a string without the character is neither copied nor separated from its
    // sharers.
    for (int i = 0; i < n; ++i) if (m_pszData[i] == chRemove) ++count;
    if (count == 0) return 0;
    T* p = PrepareWrite(n);
    int j = 0;
    // j never runs ahead of i, so each character is read before its place is overwritten.
    for (int i = 0; i < n; ++i) if (p[i] != chRemove) p[j++] = p[i];
    SetLength(j);
    return count;
}

template<typename T> int CStringT<T>::Replace(XCHAR chOld, XCHAR chNew) {
    int n = GetLength();
    int count = 0;
    // Nothing would change, so the matches are only counted and a shared buffer stays shared.
    if (chOld == chNew) {
        for (int i = 0; i < n; ++i) if (m_pszData[i] == chOld) ++count;
        return count;
    }
    int first = -1;
    for (int i = 0; i < n; ++i) if (m_pszData[i] == chOld) { first = i; break; }
    if (first < 0) return 0;
    // Called only after a first match is known. The earlier characters need no second look, so the
    // loop starts at first.
    T* p = PrepareWrite(n);
    for (int i = first; i < n; ++i) if (p[i] == chOld) { p[i] = chNew; ++count; }
    return count;
}

template<typename T> int CStringT<T>::Replace(PCXSTR pszOld, PCXSTR pszNew) {
    int nOld = (int)Len(pszOld);
    if (nOld == 0) return 0;
    int nNew = (int)Len(pszNew);
    int n = GetLength();
    // One pass to find the matches, one to build the result.
    std::vector<int> hits;
    // The search goes on behind each match and never looks at replaced text: aa to a in aaa finds
    // one match and gives aa. This also keeps a replacement that contains the old text from
    // looping.
    for (int pos = 0; pos + nOld <= n;) {
        int k = SearchText(m_pszData + pos, n - pos, pszOld, nOld);
        if (k < 0) break;
        hits.push_back(pos + k);
        pos += k + nOld;
    }
    if (hits.empty()) return 0;
    // A null replacement is taken as empty, so the matches are removed.
    CStringT oldText(pszOld, nOld), newText(pszNew ? pszNew : (PCXSTR)g_nil.zero, nNew);
    // The size is known beforehand: one to 1 in one two one is 11 + 2 * (1 - 3) = 7, so the result
    // is built without growing.
    int nResult = n + (int)hits.size() * (nNew - nOld);
    CStringT result;
    T* out = result.PrepareWrite(nResult);
    int src = 0, dst = 0;
    // Copies the unchanged stretch before each match, then the replacement, and sets src behind
    // the old text. The memcpy after the loop adds what follows the last match.
    for (int h : hits) {
        memcpy(out + dst, m_pszData + src, (size_t)(h - src) * sizeof(T));
        dst += h - src;
        memcpy(out + dst, newText.GetString(), (size_t)nNew * sizeof(T));
        dst += nNew;
        src = h + nOld;
    }
    memcpy(out + dst, m_pszData + src, (size_t)(n - src) * sizeof(T));
    result.SetLength(nResult);
    *this = std::move(result);
    return (int)hits.size();
}

// ---- searching -------------------------------------------------------------------------------------------
template<typename T> int CStringT<T>::Find(XCHAR ch, int iStart) const noexcept {
    int n = GetLength();
    // A start at or behind the end finds nothing, not even the terminator.
    if (iStart < 0 || iStart >= n) return -1;
    for (int i = iStart; i < n; ++i) if (m_pszData[i] == ch) return i;
    return -1;
}

template<typename T> int CStringT<T>::Find(PCXSTR pszSub, int iStart) const noexcept {
    int n = GetLength();
    // Unlike the search for a character, a start at the very end is allowed here, where an empty
    // substring is still found.
    if (pszSub == NULL || iStart < 0 || iStart > n) return -1;
    int m = (int)Len(pszSub);
    int k = SearchText(m_pszData + iStart, n - iStart, pszSub, m);
    // SearchText counts from iStart, so the offset is added back, but only to a real match.
    return k < 0 ? -1 : iStart + k;
}

template<typename T> int CStringT<T>::FindOneOf(PCXSTR pszCharSet) const noexcept {
    if (pszCharSet == NULL) return -1;
    int n = GetLength();
    for (int i = 0; i < n; ++i) if (InSet(m_pszData[i], pszCharSet)) return i;
    return -1;
}

template<typename T> int CStringT<T>::ReverseFind(XCHAR ch) const noexcept {
    // Runs from the end, so an empty string starts at -1 and ends at once.
    for (int i = GetLength() - 1; i >= 0; --i) if (m_pszData[i] == ch) return i;
    return -1;
}

// ---- pieces ----------------------------------------------------------------------------------------------
template<typename T> CStringT<T> CStringT<T>::Left(int nCount) const {
    if (nCount < 0) nCount = 0;
    // Asking for the whole text returns a copy that shares the buffer, with no allocation.
    if (nCount >= GetLength()) return *this;
    return CStringT(m_pszData, nCount);
}

template<typename T> CStringT<T> CStringT<T>::Right(int nCount) const {
    if (nCount < 0) nCount = 0;
    int n = GetLength();
    if (nCount >= n) return *this;
    // The last 2 of abcdef start at 6 - 2 = 4.
    return CStringT(m_pszData + n - nCount, nCount);
}

// The count may exceed what is left after iFirst; the other overload cuts it to fit.
template<typename T> CStringT<T> CStringT<T>::Mid(int iFirst) const { return Mid(iFirst, GetLength()); }

template<typename T> CStringT<T> CStringT<T>::Mid(int iFirst, int nCount) const {
    int n = GetLength();
    if (iFirst < 0) iFirst = 0;
    if (nCount < 0) nCount = 0;
    if (iFirst > n) iFirst = n;
    // iFirst lies within 0 to n by now, so n - iFirst cannot be negative, and no sum is formed
    // that could overflow.
    if (nCount > n - iFirst) nCount = n - iFirst;
    if (iFirst == 0 && nCount == n) return *this;
    return CStringT(m_pszData + iFirst, nCount);
}

template<typename T> CStringT<T> CStringT<T>::SpanIncluding(PCXSTR pszCharSet) const {
    int n = GetLength(), i = 0;
    // A null set matches nothing and gives an empty string, whereas in SpanExcluding it excludes
    // nothing and gives the whole text.
    if (pszCharSet) while (i < n && InSet(m_pszData[i], pszCharSet)) ++i;
    return Left(i);
}

template<typename T> CStringT<T> CStringT<T>::SpanExcluding(PCXSTR pszCharSet) const {
    int n = GetLength(), i = 0;
    if (pszCharSet == NULL) return *this;
    while (i < n && !InSet(m_pszData[i], pszCharSet)) ++i;
    return Left(i);
}

// iStart carries the position from call to call. In a,,b with a comma as separator the calls
// return a with iStart 2, then b with iStart 5, then an empty string with iStart -1. Runs of
// separators count as one, so an empty token is never returned.
template<typename T> CStringT<T> CStringT<T>::Tokenize(PCXSTR pszTokens, int& iStart) const {
    int n = GetLength();
    if (iStart < 0) return CStringT();
    // Without separators the rest of the text is one token; setting iStart to n makes the next
    // call report the end.
    if (pszTokens == NULL || *pszTokens == 0) {
        if (iStart < n) {
            CStringT rest = Mid(iStart);
            iStart = n;
            return rest;
        }
    } else if (iStart < n) {
        int i = iStart;
        while (i < n && InSet(m_pszData[i], pszTokens)) ++i;
        if (i < n) {
            int j = i;
            while (j < n && !InSet(m_pszData[j], pszTokens)) ++j;
            // Steps over the separator. For a token that ends the text this is n + 1, still not
            // negative, so the caller can tell the last token from the end.
            iStart = j + 1;
            return Mid(i, j - i);
        }
    }
    // The end is shown only by this negative value, and later calls with it return at once.
    iStart = -1;
    return CStringT();
}

// ---- in place ----------------------------------------------------------------------------------------------
template<typename T> CStringT<T>& CStringT<T>::TrimRight() {
    int n = GetLength(), i = n;
    while (i > 0 && IsSpace(m_pszData[i - 1])) --i;
    // Truncate is called only when there is something to cut, so an already trimmed string keeps
    // sharing its buffer.
    if (i != n) Truncate(i);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::TrimRight(XCHAR chTarget) {
    int n = GetLength(), i = n;
    while (i > 0 && m_pszData[i - 1] == chTarget) --i;
    if (i != n) Truncate(i);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::TrimRight(PCXSTR pszTargets) {
    if (pszTargets == NULL || *pszTargets == 0) return *this;
    int n = GetLength(), i = n;
    while (i > 0 && InSet(m_pszData[i - 1], pszTargets)) --i;
    if (i != n) Truncate(i);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::TrimLeft() {
    int n = GetLength(), i = 0;
    while (i < n && IsSpace(m_pszData[i])) ++i;
    // Delete moves the rest of the text down to the start; the buffer itself stays as large as it
    // was.
    if (i) Delete(0, i);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::TrimLeft(XCHAR chTarget) {
    int n = GetLength(), i = 0;
    while (i < n && m_pszData[i] == chTarget) ++i;
    if (i) Delete(0, i);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::TrimLeft(PCXSTR pszTargets) {
    // A null or empty set trims nothing; it does not fall back to white space.
    if (pszTargets == NULL || *pszTargets == 0) return *this;
    int n = GetLength(), i = 0;
    while (i < n && InSet(m_pszData[i], pszTargets)) ++i;
    if (i) Delete(0, i);
    return *this;
}

// The right end goes first, so that the move in TrimLeft has fewer characters to carry.
template<typename T> CStringT<T>& CStringT<T>::Trim() { return TrimRight().TrimLeft(); }
template<typename T> CStringT<T>& CStringT<T>::Trim(XCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
template<typename T> CStringT<T>& CStringT<T>::Trim(PCXSTR pszTargets) {
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

template<typename T> CStringT<T>& CStringT<T>::MakeLower() {
    int n = GetLength();
    // PrepareWrite gives the string its own buffer first, so others that share the text keep their
    // case. The conversion works in place and leaves the length as it is.
    if (n) LowerBuf(PrepareWrite(n), n);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::MakeUpper() {
    int n = GetLength();
    if (n) UpperBuf(PrepareWrite(n), n);
    return *this;
}

template<typename T> CStringT<T>& CStringT<T>::MakeReverse() {
    int n = GetLength();
    if (n > 1) {
        T* p = PrepareWrite(n);
        // Swaps inward from both ends; with an odd length the middle character stays. The unit is
        // one T, not a whole character made of several.
        for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(p[i], p[j]);
    }
    return *this;
}

// ---- comparing ---------------------------------------------------------------------------------------------
template<typename T> int CStringT<T>::Compare(PCXSTR psz) const {
    // NULL compares like an empty string. The C functions used by these four methods stop at the
    // first zero character, so text behind an embedded zero is not compared.
    if (psz == NULL) psz = (PCXSTR)g_nil.zero;
    return Cmp(m_pszData, psz);
}
template<typename T> int CStringT<T>::CompareNoCase(PCXSTR psz) const {
    if (psz == NULL) psz = (PCXSTR)g_nil.zero;
    return CmpNoCase(m_pszData, psz);
}
template<typename T> int CStringT<T>::Collate(PCXSTR psz) const {
    if (psz == NULL) psz = (PCXSTR)g_nil.zero;
    // Orders by the C runtime's current locale, while Compare goes by character values.
    return Coll(m_pszData, psz);
}
template<typename T> int CStringT<T>::CollateNoCase(PCXSTR psz) const {
    if (psz == NULL) psz = (PCXSTR)g_nil.zero;
    return CollNoCase(m_pszData, psz);
}

// ---- resources and system strings ------------------------------------------------------------------------
template<typename T> BOOL CStringT<T>::LoadString(UINT nID) {
    // Looks for the module that has the block of 16 strings with this id, then loads from that
    // module.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
    if (hInst == NULL) return FALSE;
    return LoadString(hInst, nID);
}

template<typename T> BOOL CStringT<T>::LoadString(HINSTANCE hInstance, UINT nID) {
    // On failure the string keeps its old text, as LoadFromTable assigns only after it has found
    // the entry.
    return LoadFromTable<T>(hInstance, nID, 0, *this) ? TRUE : FALSE;
}

template<typename T> BOOL CStringT<T>::LoadString(HINSTANCE hInstance, UINT nID, WORD wLanguageID) {
    return LoadFromTable<T>(hInstance, nID, wLanguageID, *this) ? TRUE : FALSE;
}

template<typename T> BSTR CStringT<T>::AllocSysString() const {
    BSTR b;
    if constexpr (sizeof(T) == sizeof(wchar_t)) {
        // The length is passed explicitly, so embedded zeros survive. The caller owns the result
        // and frees it with SysFreeString.
        b = ::SysAllocStringLen((const OLECHAR*)m_pszData, (UINT)GetLength());
    } else {
        CStringW w(*this);
        b = ::SysAllocStringLen(w.GetString(), (UINT)w.GetLength());
    }
    if (b == NULL) AfxThrowMemoryException();
    return b;
}

template<typename T> BSTR CStringT<T>::SetSysString(BSTR* pbstr) const {
    CStringW w;
    // In the wide instance this string already is a CStringW, so the assignment usually just
    // shares the buffer; the narrow one has to convert.
    if constexpr (sizeof(T) == sizeof(wchar_t)) w = *(const CStringW*)this;
    else w = CStringW(*this);
    // Replaces the caller's BSTR, whose old text is freed, so copies of the old pointer must not
    // be used afterwards.
    if (!::SysReAllocStringLen(pbstr, w.GetString(), (UINT)w.GetLength())) AfxThrowMemoryException();
    return *pbstr;
}

template<typename T> BOOL CStringT<T>::GetEnvironmentVariable(PCXSTR pszVar) {
    if constexpr (sizeof(T) == sizeof(wchar_t)) {
        // Asked with no buffer, the system returns the size including the terminator, so a
        // variable that is set but empty gives 1 and only a missing one gives 0.
        DWORD n = ::GetEnvironmentVariableW((LPCWSTR)pszVar, NULL, 0);
        if (n == 0) { Empty(); return FALSE; }
        T* p = GetBuffer((int)n);
        DWORD got = ::GetEnvironmentVariableW((LPCWSTR)pszVar, (LPWSTR)p, n);
        // On success the count leaves out the terminator and is below n. A count of n or more
        // means that the variable grew between the two calls, and the length is then taken from
        // what the buffer holds.
        ReleaseBuffer(got < n ? (int)got : -1);
    } else {
        DWORD n = ::GetEnvironmentVariableA((LPCSTR)pszVar, NULL, 0);
        if (n == 0) { Empty(); return FALSE; }
        T* p = GetBuffer((int)n);
        DWORD got = ::GetEnvironmentVariableA((LPCSTR)pszVar, (LPSTR)p, n);
        ReleaseBuffer(got < n ? (int)got : -1);
    }
    return TRUE;
}

template<typename T> int PASCAL CStringT<T>::StringLength(PCXSTR psz) noexcept { return (int)Len(psz); }
template<typename T> void PASCAL CStringT<T>::CopyChars(XCHAR* pchDest, const XCHAR* pchSrc, int nChars) noexcept {
    if (nChars > 0) memcpy(pchDest, pchSrc, (size_t)nChars * sizeof(T));
}
template<typename T> void PASCAL CStringT<T>::CopyChars(XCHAR* pchDest, size_t nDestLen, const XCHAR* pchSrc,
                                                        int nChars) noexcept {
    // Copies no more than the destination holds and adds no terminator; a longer source is cut
    // silently.
    if (nChars > 0) memcpy(pchDest, pchSrc, std::min((size_t)nChars, nDestLen) * sizeof(T));
}
template<typename T> void PASCAL CStringT<T>::CopyCharsOverlapped(XCHAR* pchDest, const XCHAR* pchSrc,
                                                                  int nChars) noexcept {
    // memmove allows the two ranges to overlap, which CopyChars does not.
    if (nChars > 0) memmove(pchDest, pchSrc, (size_t)nChars * sizeof(T));
}

// The member definitions are in this source file and not visible to others, so the two character
// types are instantiated here for the whole program.
template class CStringT<wchar_t>;
template class CStringT<char>;
