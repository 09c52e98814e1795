// Recursive mutexes for the code linked into this library, without the allocation each one leaves behind.
//
// libstdc++ gives std::recursive_mutex no destructor where the threads library has a static initializer,
// and winpthreads allocates a recursive mutex's state on its first lock: every poppler Dict, Array and Page
// that is locked once leaves that block behind, some 600 KB for each document whose pages are shown. The
// lock functions defined here take the place of the threads library's for this library's own code: a
// recursive mutex gets a critical section kept in a table by the mutex's address, so the next object
// made at a freed one's address takes over its entry and the table stays the size of the objects alive
// at once. Every other kind of mutex goes to the threads library as before.
#include <windows.h>
#include <pthread.h>

#include <new>
#include <unordered_map>

namespace {

// The state of one recursive mutex; the low bit of its address marks it in the pthread_mutex_t.
struct alignas(16) Recursive {
    CRITICAL_SECTION section;
};

SRWLOCK g_tableLock = SRWLOCK_INIT;
std::unordered_map<pthread_mutex_t*, Recursive*>* g_table;

using MutexFunction = int (*)(pthread_mutex_t*);
struct Real {
    MutexFunction lock, unlock, trylock, destroy;
};

// Found once, through the system's one-time initialisation: a C++ static would take a lock of the threads
// library to guard itself, and that lock comes here.
INIT_ONCE g_realOnce = INIT_ONCE_STATIC_INIT;
Real g_real;

BOOL CALLBACK FindReal(PINIT_ONCE, PVOID, PVOID*) {
    HMODULE module = GetModuleHandleW(L"libwinpthread-1.dll");
    if (!module) module = LoadLibraryW(L"libwinpthread-1.dll");
    g_real.lock = reinterpret_cast<MutexFunction>(GetProcAddress(module, "pthread_mutex_lock"));
    g_real.unlock = reinterpret_cast<MutexFunction>(GetProcAddress(module, "pthread_mutex_unlock"));
    g_real.trylock = reinterpret_cast<MutexFunction>(GetProcAddress(module, "pthread_mutex_trylock"));
    g_real.destroy = reinterpret_cast<MutexFunction>(GetProcAddress(module, "pthread_mutex_destroy"));
    return TRUE;
}

const Real& Threads() {
    InitOnceExecuteOnce(&g_realOnce, &FindReal, nullptr, nullptr);
    return g_real;
}

// The static initialisers are small negative numbers (-1 is odd too); an entry's address is positive.
bool IsOurs(pthread_mutex_t value) { return value > 0 && (static_cast<uintptr_t>(value) & 1) != 0; }
Recursive* Entry(pthread_mutex_t value) {
    return reinterpret_cast<Recursive*>(static_cast<uintptr_t>(value) & ~uintptr_t(1));
}

// The entry of a recursive mutex still in its initial state, made or taken over from a dead object.
Recursive* Attach(pthread_mutex_t* m) {
    AcquireSRWLockExclusive(&g_tableLock);
    Recursive* entry;
    // Another thread may have attached it meanwhile.
    pthread_mutex_t now = *reinterpret_cast<pthread_mutex_t volatile*>(m);
    if (IsOurs(now)) {
        entry = Entry(now);
    } else {
        if (!g_table) g_table = new std::unordered_map<pthread_mutex_t*, Recursive*>;
        Recursive*& slot = (*g_table)[m];
        if (!slot) {
            slot = new Recursive;
            InitializeCriticalSectionEx(&slot->section, 0, CRITICAL_SECTION_NO_DEBUG_INFO);
        }
        entry = slot;
        *reinterpret_cast<pthread_mutex_t volatile*>(m) =
            static_cast<pthread_mutex_t>(reinterpret_cast<uintptr_t>(entry) | 1);
    }
    ReleaseSRWLockExclusive(&g_tableLock);
    return entry;
}

Recursive* Find(pthread_mutex_t* m) {
    pthread_mutex_t value = *reinterpret_cast<pthread_mutex_t volatile*>(m);
    if (IsOurs(value)) return Entry(value);
    if (value == PTHREAD_RECURSIVE_MUTEX_INITIALIZER) return Attach(m);
    return nullptr;
}

}  // namespace

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* m) {
    if (!m) return EINVAL;
    if (Recursive* r = Find(m)) {
        EnterCriticalSection(&r->section);
        return 0;
    }
    return Threads().lock(m);
}

int pthread_mutex_trylock(pthread_mutex_t* m) {
    if (!m) return EINVAL;
    if (Recursive* r = Find(m)) return TryEnterCriticalSection(&r->section) ? 0 : EBUSY;
    return Threads().trylock(m);
}

int pthread_mutex_unlock(pthread_mutex_t* m) {
    if (!m) return EINVAL;
    pthread_mutex_t value = *m;
    if (IsOurs(value)) {
        LeaveCriticalSection(&Entry(value)->section);
        return 0;
    }
    return Threads().unlock(m);
}

int pthread_mutex_destroy(pthread_mutex_t* m) {
    if (!m) return EINVAL;
    pthread_mutex_t value = *m;
    if (!IsOurs(value)) return Threads().destroy(m);
    AcquireSRWLockExclusive(&g_tableLock);
    auto it = g_table->find(m);
    if (it != g_table->end() && it->second == Entry(value)) {
        DeleteCriticalSection(&it->second->section);
        delete it->second;
        g_table->erase(it);
    }
    *m = PTHREAD_RECURSIVE_MUTEX_INITIALIZER;
    ReleaseSRWLockExclusive(&g_tableLock);
    return 0;
}

}  // extern "C"
