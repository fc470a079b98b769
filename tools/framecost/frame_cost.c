/* Loaded into the program with LD_PRELOAD by framecost.sh: measures each frame from its first
 * glClear (the video driver's beginScene) to the return of glXSwapBuffers (its endScene), as CPU
 * time of the calling thread (the main thread) and of the whole process (the GL driver's own
 * threads included) and on the wall clock, and appends "<thread ms> <process ms> <wall ms>
 * <end ms>" per frame to the file named by VELTRIN_FRAME_COST, the last the monotonic clock at
 * the frame's end (the gaps between frames show a frame loop that stood still). The write comes
 * after the frame's end point, outside the measured span. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int inFrame;
static double threadStart, processStart, wallStart;
static FILE* out;

static double ms(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void glClear(GLbitfield mask) {
  static void (*real)(GLbitfield);
  if (!real) real = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
  if (!inFrame) {
    inFrame = 1;
    threadStart = ms(CLOCK_THREAD_CPUTIME_ID);
    processStart = ms(CLOCK_PROCESS_CPUTIME_ID);
    wallStart = ms(CLOCK_MONOTONIC);
  }
  real(mask);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static void (*real)(Display*, GLXDrawable);
  if (!real) real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
  real(display, drawable);
  if (!inFrame) return;
  inFrame = 0;
  const double thread = ms(CLOCK_THREAD_CPUTIME_ID) - threadStart;
  const double process = ms(CLOCK_PROCESS_CPUTIME_ID) - processStart;
  const double end = ms(CLOCK_MONOTONIC);
  const double wall = end - wallStart;
  if (!out) {
    const char* name = getenv("VELTRIN_FRAME_COST");
    if (!name || !(out = fopen(name, "a"))) return;
    setvbuf(out, NULL, _IOLBF, 0);
  }
  fprintf(out, "%.3f %.3f %.3f %.3f\n", thread, process, wall, end);
}
