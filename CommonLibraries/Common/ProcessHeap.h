#ifndef PROCESSHEAP_H_INCLUDED
#define PROCESSHEAP_H_INCLUDED

#include <cstddef>

// How the program's heap hands memory back to the system, set once at start-up. Left to itself
// the heap decides from the sizes freed so far when to give freed memory back, so that reading
// the same large answer twice can cost twice as much the second time (every page mapped in and
// zeroed anew) depending on what ran before. The program keeps up to `KEPT_FREE_BYTES` of freed
// memory for reuse instead; the process never holds more than its own peak use.
namespace ProcessHeap {

// Freed memory the heap keeps for reuse rather than giving it back to the system.
constexpr std::size_t KEPT_FREE_BYTES = std::size_t(128) << 20;
// Blocks of this size and larger are mapped on their own and given back when freed.
constexpr std::size_t OWN_MAPPING_BYTES = std::size_t(16) << 20;

// Called first thing in main (and by benchmarks that measure the program's heap).
void configure();

}  // namespace ProcessHeap

#endif
