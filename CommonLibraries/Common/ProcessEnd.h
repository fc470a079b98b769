#ifndef PROCESSEND_H_INCLUDED
#define PROCESSEND_H_INCLUDED

#include <memory>
#include <utility>

// The end of the process. Once the program has left its main loop, large structures that live
// only in memory (no file to write, no thread, no device) are not freed piece by piece: the
// system takes the whole address space back at once, where freeing hundreds of thousands of
// objects would keep the pilot waiting for seconds. Everything that saves data, owns a thread
// or a device is still released in order. Main thread only.
//
// What is left stays referenced from a holder that is never destroyed: it is held memory, not
// lost memory, to anyone who looks (a leak check at exit sees it as reachable).
namespace ProcessEnd {

// Set by the program after its main loop; tests set and clear it.
void setEnding(bool ending);
bool isEnding();

// Keeps `block` (the start of a heap object, or null) referenced until the process ends.
void keep(const void* block);

// Destroys what `owned` holds, or, while the process ends, leaves it to the system. `owned` is
// empty either way.
template <typename T>
void dispose(std::unique_ptr<T>& owned) {
  if (isEnding()) {
    keep(owned.release());
  } else {
    owned.reset();
  }
}

// The same for a container of such memory (its elements with it).
template <typename Container>
void disposeAll(Container& items) {
  if (isEnding()) keep(new Container(std::move(items)));
  items.clear();
}

}  // namespace ProcessEnd

#endif
