#ifndef JSONNODEARENA_H_INCLUDED
#define JSONNODEARENA_H_INCLUDED

// Where a reader makes the nodes of the values it reads (`new (arena) StringValue(...)`): blocks
// of memory handed out in order, so a document of many small values costs a few large
// allocations instead of one per value.
// Ownership of the nodes does not change: a node belongs to whoever holds its pointer and is
// deleted on its own, on any thread. Each block counts the nodes still alive in it and goes when
// the last of them goes and the arena has moved on to another block; a subtree taken out of a
// document therefore outlives the rest of it and keeps only its own blocks.

#include <cstddef>

class JSONNodeArena {
 public:
  JSONNodeArena() = default;
  // Lets go of the block being filled; its nodes keep it until they are deleted.
  ~JSONNodeArena();
  JSONNodeArena(const JSONNodeArena&) = delete;
  JSONNodeArena& operator=(const JSONNodeArena&) = delete;

  // Memory for a node of `size` bytes, aligned for any node.
  void* allocate(std::size_t size);
  // The same from the heap, for a node made outside any arena.
  static void* allocateOnHeap(std::size_t size);
  // Gives back the memory of a node made either way.
  static void release(void* node) noexcept;

 private:
  struct Block;

  Block* block = nullptr;  // the block being filled; the arena holds one count of it
  std::size_t nextBlockSize = 1024;
};

#endif
