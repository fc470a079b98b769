/* Loaded into the program under test with LD_PRELOAD by the e2e scripts (record_frames in
 * e2e_common.sh). It does what a window manager and a camera would:
 * - a window the program maps gets the input focus at once, so screens that draw only into an
 *   active window (the loading screen) are drawn from the first frame;
 * - every frame the program presents is read from the back buffer just before the swap and
 *   written as VELTRIN_E2E_FRAMES/NNNN.ppm (binary PPM, top row first), up to
 *   VELTRIN_E2E_FRAME_LIMIT frames (default 50); every later one as last.ppm, so that file
 *   holds the last frame the program presented.
 * So a test sees frames that are on the screen for only a moment, such as the loading screen's
 * last one, without racing the program. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static int recorded;

static void focus(Display* display, Window window) {
  XWindowAttributes attributes;
  XSync(display, False);
  /* Only a viewable window can take the focus; anything else would be an X error. */
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
  }
}

int XMapRaised(Display* display, Window window) {
  static int (*real)(Display*, Window);
  if (!real) real = (int (*)(Display*, Window))dlsym(RTLD_NEXT, "XMapRaised");
  const int result = real(display, window);
  focus(display, window);
  return result;
}

int XMapWindow(Display* display, Window window) {
  static int (*real)(Display*, Window);
  if (!real) real = (int (*)(Display*, Window))dlsym(RTLD_NEXT, "XMapWindow");
  const int result = real(display, window);
  focus(display, window);
  return result;
}

static void record(Display* display, GLXDrawable drawable) {
  const char* folder = getenv("VELTRIN_E2E_FRAMES");
  const char* limitText = getenv("VELTRIN_E2E_FRAME_LIMIT");
  const int limit = limitText ? atoi(limitText) : 50;
  if (!folder) return;

  /* The drawable may be a GLX window, which only GLX can measure. */
  unsigned width = 0, height = 0;
  glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
  glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
  if (width == 0 || height == 0 || width > 8192 || height > 8192) return;
  unsigned char* pixels = malloc((size_t)width * height * 3);
  if (!pixels) return;

  GLint readBuffer = GL_BACK, alignment = 4;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, (GLsizei)width, (GLsizei)height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glReadBuffer((GLenum)readBuffer);

  char path[4096], temporary[4200];
  if (recorded < limit)
    snprintf(path, sizeof(path), "%s/%04d.ppm", folder, recorded++);
  else
    snprintf(path, sizeof(path), "%s/last.ppm", folder);
  /* Written beside and renamed, so a reader never sees half a frame. */
  snprintf(temporary, sizeof(temporary), "%s.part", path);
  FILE* file = fopen(temporary, "wb");
  if (file) {
    fprintf(file, "P6\n%u %u\n255\n", width, height);
    /* OpenGL's rows run bottom to top. */
    for (unsigned row = height; row-- > 0;) fwrite(pixels + (size_t)row * width * 3, 1, width * 3, file);
    if (fclose(file) == 0) rename(temporary, path);
  }
  free(pixels);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static void (*real)(Display*, GLXDrawable);
  if (!real) real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
  record(display, drawable);
  real(display, drawable);
}
