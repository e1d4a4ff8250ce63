/* The bench's own X client: paints the root, runs the floor, and watches
 * programs from outside (exec to the first changed pixels, input to exit).
 *
 *   xbench paint-root                 a picture on the root, then exit
 *   xbench floor                      one tick's work every 120 ms, until killed
 *   xbench launch [--map-root] -- CMD...
 *       starts CMD, prints "PID MS COVERED": its pid, the milliseconds from
 *       exec to the first changed pixel on screen, and from exec to the first
 *       window as large as the screen mapped on the root (the screen covered;
 *       -1 for either if none within 5 s); with --map-root it also sends a
 *       MapNotify about the root 300 ms after start
 *   xbench input-to-exit N -- CMD...
 *       N times: starts CMD, rests the pointer, then moves it 10 px and
 *       prints the milliseconds until CMD has ended
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleepMs(double ms) {
    struct timespec t = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&t, NULL);
}

static Display* openDisplay(void) {
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xbench: cannot open the display\n");
        exit(2);
    }
    return d;
}

static int paintRoot(void) {
    Display* d = openDisplay();
    int s = DefaultScreen(d);
    Window root = RootWindow(d, s);
    unsigned w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    XImage* image = XCreateImage(d, DefaultVisual(d, s), DefaultDepth(d, s), ZPixmap, 0, NULL, w, h, 32, 0);
    image->data = malloc((size_t)image->bytes_per_line * h);
    /* Smooth colour waves with no black in them: every column that moves shows. */
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            unsigned r = 60 + (x * 255 / w) * 3 / 4, g = 60 + ((x + 2 * y) % 390) / 2, b = 60 + (y * 255 / h) * 3 / 4;
            XPutPixel(image, x, y, (r << 16) | (g << 8) | (b & 0xFF));
        }
    Pixmap pixmap = XCreatePixmap(d, root, w, h, DefaultDepth(d, s));
    GC gc = XCreateGC(d, pixmap, 0, NULL);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, w, h);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    XFreePixmap(d, pixmap);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}

/* One tick's work and nothing more: two columns, each one copy and one fill
 * straight on a window that shows the desktop, one flush, one sleep. */
static _Noreturn void runFloor(void) {
    Display* d = openDisplay();
    int s = DefaultScreen(d);
    Window root = RootWindow(d, s);
    int w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.override_redirect = True;
    a.background_pixmap = None;
    Window window = XCreateWindow(d, root, 0, 0, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixmap, &a);
    XGCValues v;
    v.graphics_exposures = False;
    v.foreground = BlackPixel(d, s);
    GC gc = XCreateGC(d, window, GCGraphicsExposures | GCForeground, &v);
    XMapRaised(d, window);
    XFlush(d);
    int columnWidth = w / 80 + (w % 80 ? 1 : 0);
    int offsets[80] = {0};
    uint32_t seed = (uint32_t)nowMs() & 0xFFFF;
    double next = nowMs() + 120;
    for (;;) {
        sleepMs(next - nowMs() > 0 ? next - nowMs() : 0);
        next += 120;
        for (int i = 0; i < 2; ++i) {
            seed = seed * 214013u + 2531011u;
            int k = ((seed >> 16) & 0x7FFF) % 80;
            int o = offsets[k] += 5;
            if (h - o > 0) XCopyArea(d, window, window, gc, k * columnWidth, o - 5, columnWidth, h - o, k * columnWidth, o);
            XFillRectangle(d, window, gc, k * columnWidth, o - 5, columnWidth, 5);
        }
        XFlush(d);
    }
}

/* Rows of the screen looked at for a change: the top and a band every 1/16. */
enum { bands = 17, bandRows = 2 };

static void grabBands(Display* d, Window root, int w, int h, XImage* out[bands]) {
    for (int i = 0; i < bands; ++i) {
        int y = i == 0 ? 0 : i * h / bands;
        out[i] = XGetImage(d, root, 0, y, w, bandRows, AllPlanes, ZPixmap);
    }
}

static int bandsDiffer(XImage* a[bands], XImage* b[bands], int w) {
    for (int i = 0; i < bands; ++i)
        for (int y = 0; y < bandRows; ++y)
            for (int x = 0; x < w; ++x)
                if ((XGetPixel(a[i], x, y) & 0xFFFFFF) != (XGetPixel(b[i], x, y) & 0xFFFFFF)) return 1;
    return 0;
}

static void freeBands(XImage* images[bands]) {
    for (int i = 0; i < bands; ++i) XDestroyImage(images[i]);
}

static pid_t start(char** argv) {
    pid_t pid = fork();
    if (pid == 0) {
        /* The program's output goes to its own stderr, never into ours. */
        dup2(2, 1);
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

static int launch(int mapRoot, char** argv) {
    Display* d = openDisplay();
    int s = DefaultScreen(d);
    Window root = RootWindow(d, s);
    int w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    XImage* reference[bands];
    grabBands(d, root, w, h, reference);
    /* A window mapped on the root that is as large as the screen covers it:
     * a program's own window, or the compositing overlay a lock draws in. */
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    double started = nowMs();
    pid_t pid = start(argv);
    double changed = -1, covered = -1;
    int mapped = !mapRoot;
    while (nowMs() - started < 5000) {
        while (covered < 0 && XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            XWindowAttributes a;
            if (e.type == MapNotify && XGetWindowAttributes(d, e.xmap.window, &a) && a.width >= w && a.height >= h)
                covered = nowMs() - started;
        }
        if (!mapped && nowMs() - started >= 300) {
            /* What the peer's screen grab waits for before it reads the screen. */
            XEvent e;
            memset(&e, 0, sizeof e);
            e.xmap.type = MapNotify;
            e.xmap.event = root;
            e.xmap.window = root;
            XSendEvent(d, root, False, StructureNotifyMask | SubstructureNotifyMask, &e);
            XFlush(d);
            mapped = 1;
        }
        XImage* current[bands];
        grabBands(d, root, w, h, current);
        int differ = bandsDiffer(reference, current, w);
        freeBands(current);
        if (differ && changed < 0) changed = nowMs() - started;
        if (changed >= 0 && covered >= 0) break;
    }
    printf("%d %.1f %.1f\n", (int)pid, changed, covered);
    fflush(stdout);
    if (!mapped) sleepMs(300 - (nowMs() - started));
    freeBands(reference);
    XCloseDisplay(d);
    return 0;
}

static int inputToExit(int times, char** argv) {
    Display* d = openDisplay();
    Window root = DefaultRootWindow(d);
    for (int i = 0; i < times; ++i) {
        pid_t pid = start(argv);
        sleepMs(1000);
        /* The first move only sets where the pointer rests. */
        XWarpPointer(d, None, root, 0, 0, 0, 0, 300, 300);
        XSync(d, False);
        sleepMs(300);
        XWarpPointer(d, None, root, 0, 0, 0, 0, 310, 300);
        XSync(d, False);
        double moved = nowMs();
        int status = 0;
        int ended = 0;
        while (!ended && nowMs() - moved < 3000) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) sleepMs(0.2);
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            printf("-1\n");
        } else {
            printf("%.2f\n", nowMs() - moved);
        }
        fflush(stdout);
        sleepMs(200);
    }
    XCloseDisplay(d);
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "paint-root") == 0) return paintRoot();
    if (argc >= 2 && strcmp(argv[1], "floor") == 0) runFloor();
    if (argc >= 4 && strcmp(argv[1], "launch") == 0) {
        int i = 2, mapRoot = 0;
        if (strcmp(argv[i], "--map-root") == 0) mapRoot = 1, ++i;
        if (i < argc && strcmp(argv[i], "--") == 0) return launch(mapRoot, argv + i + 1);
    }
    if (argc >= 5 && strcmp(argv[1], "input-to-exit") == 0 && strcmp(argv[3], "--") == 0)
        return inputToExit(atoi(argv[2]), argv + 4);
    fprintf(stderr, "usage: see the top of bench/xbench.c\n");
    return 2;
}
