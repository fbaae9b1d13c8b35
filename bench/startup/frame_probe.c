/* Watches one X window until a page is drawn in it, then prints the monotonic clock's seconds.
 * Drawn means many colours (text and pictures); an empty window has one or two.
 *
 *   frame_probe WINDOW-ID MIN-COLOURS TIMEOUT-SECONDS
 * Exits 1 when the timeout passes first. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

static int by_value(const void* a, const void* b) {
  uint32_t x = *(const uint32_t*)a, y = *(const uint32_t*)b;
  return x < y ? -1 : x > y;
}

/* Distinct colours among every third pixel. */
static int colours(XImage* image, uint32_t* scratch) {
  int n = 0, step = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      if (step++ % 3 != 0) continue;
      scratch[n++] = (image->bits_per_pixel == 32
                          ? ((const uint32_t*)(image->data + (size_t)y * image->bytes_per_line))[x]
                          : (uint32_t)XGetPixel(image, x, y)) &
                     0xffffff;
    }
  }
  qsort(scratch, n, sizeof *scratch, by_value);
  int distinct = n > 0;
  for (int i = 1; i < n; ++i) distinct += scratch[i] != scratch[i - 1];
  return distinct;
}

static int ignore_errors(Display* display, XErrorEvent* error) {
  (void)display, (void)error;
  return 0; /* a window not yet viewable: read again */
}

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  Window window = (Window)strtoul(argv[1], NULL, 16);
  int wanted = atoi(argv[2]);
  double deadline = now_s() + atof(argv[3]);
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  XSetErrorHandler(ignore_errors);
  uint32_t* scratch = NULL;
  size_t capacity = 0;
  while (now_s() < deadline) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
      XImage* image =
          XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
      if (image) {
        size_t need = (size_t)image->width * image->height / 3 + 1;
        if (need > capacity) {
          free(scratch);
          scratch = malloc(need * sizeof *scratch);
          capacity = need;
        }
        int found = scratch ? colours(image, scratch) : 0;
        double seen = now_s();
        XDestroyImage(image);
        if (found >= wanted) {
          printf("%.6f\n", seen);
          return 0;
        }
      }
    }
    struct timespec pause = {0, 2 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  return 1;
}
