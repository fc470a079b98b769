#include "JSONNodeArena.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Under AddressSanitizer every node is its own heap allocation, so that a leaked node or a use
// after deletion is reported where it happens and not as a whole block.
#if defined(__SANITIZE_ADDRESS__)
#define JSON_NODE_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSON_NODE_ARENA_OFF 1
#endif
#endif

namespace {

// Each node is preceded by the block it lies in (null for a node of its own on the heap).
constexpr std::size_t headerSize = 16;
constexpr std::size_t maxBlockSize = 32 * 1024;

static_assert(sizeof(JSONNodeArena*) <= headerSize, "the header holds a pointer");
static_assert(alignof(std::max_align_t) <= headerSize, "nodes stay aligned after the header");

std::size_t rounded(std::size_t size) {
  return (size + headerSize - 1) / headerSize * headerSize;
}

}  // namespace

struct JSONNodeArena::Block {
  // Nodes alive in the block, plus one while the arena still fills it. Nodes are deleted on
  // whatever thread holds them.
  std::atomic<std::size_t> live{1};
  std::size_t used = 0;
  std::size_t capacity = 0;

  char* data() { return reinterpret_cast<char*>(this) + rounded(sizeof(Block)); }
  void drop() noexcept {
    if (live.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      this->~Block();
      std::free(this);
    }
  }

  static Block* make(std::size_t capacity) {
    const std::size_t bytes = rounded(sizeof(Block)) + capacity;
    void* memory = std::malloc(bytes);
    if (!memory) throw std::bad_alloc();
    Block* block = new (memory) Block();
    block->capacity = capacity;
    return block;
  }
};

JSONNodeArena::~JSONNodeArena() {
  if (block) block->drop();
}

void* JSONNodeArena::allocate(std::size_t size) {
#ifdef JSON_NODE_ARENA_OFF
  return allocateOnHeap(size);
#else
  const std::size_t need = headerSize + rounded(size);
  if (!block || block->capacity - block->used < need) {
    // Small documents stay small; large ones soon get large blocks.
    std::size_t capacity = nextBlockSize;
    while (capacity < need) capacity *= 2;
    if (nextBlockSize < maxBlockSize) nextBlockSize *= 2;
    Block* fresh = Block::make(capacity);
    if (block) block->drop();
    block = fresh;
  }
  char* at = block->data() + block->used;
  block->used += need;
  block->live.fetch_add(1, std::memory_order_relaxed);
  *reinterpret_cast<Block**>(at) = block;
  return at + headerSize;
#endif
}

void* JSONNodeArena::allocateOnHeap(std::size_t size) {
  void* memory = std::malloc(headerSize + size);
  if (!memory) throw std::bad_alloc();
  *static_cast<Block**>(memory) = nullptr;
  return static_cast<char*>(memory) + headerSize;
}

void JSONNodeArena::release(void* node) noexcept {
  if (!node) return;
  char* header = static_cast<char*>(node) - headerSize;
  Block* block = *reinterpret_cast<Block**>(header);
  if (block) {
    block->drop();
  } else {
    std::free(header);
  }
}
