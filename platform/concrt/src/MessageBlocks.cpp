// The non-template part of the message blocks: the network lock and the drain passes.
#include <agents.h>

namespace Concurrency {
namespace details {

namespace {

CRITICAL_SECTION* NetworkLock() {
    static CRITICAL_SECTION* lock = [] {
        CRITICAL_SECTION* cs = new CRITICAL_SECTION;
        InitializeCriticalSection(cs);
        return cs;
    }();
    return lock;
}

}  // namespace

void lock_network() { EnterCriticalSection(NetworkLock()); }

void unlock_network() { LeaveCriticalSection(NetworkLock()); }

bool start_drain(void (*drain)(void*), void* processor) { return try_submit(drain, processor, false); }

}  // namespace details
}  // namespace Concurrency
