#pragma once
// Counts heap allocations made through any form of global operator new in this executable, so that
// a benchmark can report how many allocations one pass of the code under test makes.

#include <cstdint>

namespace rl::bench::alloc_counter {

// Allocations since the process started, on every thread.
std::uint64_t Count();

// Prints a backtrace to stderr for each of the next `count` allocations (0 stops), to find out
// where unexpected allocations come from. Symbols need the executable linked with -rdynamic, or
// resolve the printed addresses with addr2line.
void TraceNext(int count);

} // namespace rl::bench::alloc_counter
