#ifndef FIFOBUFFER_H_INCLUDED
#define FIFOBUFFER_H_INCLUDED

#include <cstddef>
#include <vector>

// A fixed number of the newest values: element 0 is the newest, 1 the one before it, size - 1
// the oldest. Every slot starts with the initial value, so a new buffer reads as if that value
// had been pushed size times.
template <class T>
class FIFOBuffer {
 public:
  // A size below 1 keeps one slot.
  FIFOBuffer(int size, const T& initial)
      : slots(size > 0 ? std::size_t(size) : std::size_t(1), initial) {}

  void push(const T& value) {
    position = position == 0 ? int(slots.size()) - 1 : position - 1;
    slots[std::size_t(position)] = value;
  }
  // age 0 is the newest; taken modulo the size.
  const T& operator[](int age) const {
    return slots[std::size_t((position + age) % int(slots.size()))];
  }
  int size() const { return int(slots.size()); }

 private:
  std::vector<T> slots;
  int position = 0;
};

#endif
