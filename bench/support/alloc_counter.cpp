// Replaces every form of the global operator new and delete. The replacements are defined once for
// the whole executable; counting is a relaxed atomic increment, cheap enough to leave on for every
// benchmark.

#include "bench/support/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace rl::bench::alloc_counter {
namespace {

std::atomic<std::uint64_t> g_count{0};
// Traces still to print, shared by all threads.
std::atomic<int> g_traceLeft{0};
// backtrace() may allocate itself (the first call loads the unwinder); those are not traced.
thread_local bool t_tracing = false;

// Claims one unit of the trace budget, then prints the size and call stack straight to stderr.
// Allocations made on this thread meanwhile return at the first check, which prevents endless
// recursion; they are still counted.
void TraceOne(std::size_t size) {
    if (t_tracing) return;
    int left = g_traceLeft.load(std::memory_order_relaxed);
    // A failed exchange reloads left, so two threads cannot claim the same unit. With a budget of
    // 1, the winner keeps left = 1 and prints, while the other reads 0 and returns.
    while (left > 0 && !g_traceLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    if (left <= 0) return;
    t_tracing = true;
    void* frames[48];
    int depth = backtrace(frames, 48);
    char header[64];
    // Formatted into a stack buffer and sent with write, which avoids stdio's buffering.
    int length = std::snprintf(header, sizeof header, "--- allocation of %zu bytes\n", size);
    if (length > 0) (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(length));
    backtrace_symbols_fd(frames, depth, STDERR_FILENO); // writes without allocating
    t_tracing = false;
}

void* Allocate(std::size_t size) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (g_traceLeft.load(std::memory_order_relaxed) > 0) TraceOne(size);
    // operator new must give a non-null pointer even for size 0, while malloc(0) may return null,
    // which AllocateOrThrow would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (g_traceLeft.load(std::memory_order_relaxed) > 0) TraceOne(size);
    std::size_t align = static_cast<std::size_t>(alignment);
    // posix_memalign requires a power of two that is a multiple of the pointer size. On a 64-bit
    // system, an alignment of 4 is raised to 8.
    if (align < sizeof(void*)) align = sizeof(void*);
    void* p = nullptr;
    return posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}

} // namespace

std::uint64_t Count() {
    // The total only grows, so a caller measures a stretch of code by subtracting a reading taken
    // before it from one taken after.
    return g_count.load(std::memory_order_relaxed);
}

void TraceNext(int count) {
    if (count > 0) {
        // Loads the unwinder now, so that its own allocations are not the first ones reported.
        void* frames[2];
        // Keeps this warm-up call from using up budget left from an earlier TraceNext.
        t_tracing = true;
        backtrace(frames, 2);
        t_tracing = false;
    }
    // Replaces what is left instead of adding to it: with 3 left, TraceNext(5) leaves 5.
    g_traceLeft.store(count, std::memory_order_relaxed);
}

} // namespace rl::bench::alloc_counter

using rl::bench::alloc_counter::AllocateAlignedOrThrow;
using rl::bench::alloc_counter::AllocateOrThrow;

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
// The nothrow forms skip the throwing wrappers and hand back null on failure.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return rl::bench::alloc_counter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return rl::bench::alloc_counter::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAlignedOrThrow(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return rl::bench::alloc_counter::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return rl::bench::alloc_counter::AllocateAligned(size, alignment);
}

// Memory from malloc and from posix_memalign are both released with free, so every delete form
// ends the same way and ignores the size and alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
