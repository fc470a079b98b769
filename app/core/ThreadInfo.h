#ifndef THREADINFO_H_INCLUDED
#define THREADINFO_H_INCLUDED

// One opaque per-thread pointer that the attitude estimation hands to the screen
// orientation query. The holder releases nothing.
class ThreadInfo {
 public:
  explicit ThreadInfo(void* data = nullptr) : data(data) {}
  void* getData() const { return data; }

 private:
  void* data;
};

#endif
