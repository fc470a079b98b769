#include <cstdio>

// Placeholder entry: the window, the context and the frame loop come with the application frame.
int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("Veltrin: the application frame is not built yet.\n");
  return 0;
}
