/* Test helper: window close requests, audio level comparison and start-up timing for the e2e tests. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vorbis/vorbisfile.h>
#include <fcntl.h>

/* close WINDOW_ID: sends WM_DELETE_WINDOW, as the close box does. */
static int closeWindow(const char* id) {
    Display* d = XOpenDisplay(NULL);
    if (!d) { fprintf(stderr, "no display\n"); return 1; }
    Window w = (Window)strtoul(id, NULL, 0);
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}

/* Stereo 16-bit samples from an Ogg file (decoded) or a raw file, whole. */
static short* loadSamples(const char* kind, const char* path, long* count) {
    long cap = 1 << 20, n = 0;
    short* s = malloc((size_t)cap * sizeof *s);
    if (strcmp(kind, "ogg") == 0) {
        OggVorbis_File vf;
        if (ov_fopen(path, &vf) != 0) { fprintf(stderr, "cannot open %s\n", path); exit(1); }
        if (ov_info(&vf, -1)->channels != 2 || ov_info(&vf, -1)->rate != 44100) {
            fprintf(stderr, "%s is not 44100 Hz stereo\n", path);
            exit(1);
        }
        char buf[65536];
        int link;
        long got;
        while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &link)) > 0) {
            if (n + got / 2 > cap) { cap *= 2; s = realloc(s, (size_t)cap * sizeof *s); }
            memcpy(s + n, buf, (size_t)got);
            n += got / 2;
        }
        ov_clear(&vf);
    } else {
        FILE* f = fopen(path, "rb");
        if (!f) { fprintf(stderr, "cannot open %s\n", path); exit(1); }
        size_t got;
        while ((got = fread(s + n, sizeof *s, (size_t)(cap - n), f)) > 0) {
            n += (long)got;
            if (n == cap) { cap *= 2; s = realloc(s, (size_t)cap * sizeof *s); }
        }
        fclose(f);
    }
    *count = n;
    return s;
}

static long firstLoud(const short* s, long n) {
    for (long i = 0; i < n; ++i)
        if (abs(s[i]) > 200) return i & ~1L;
    return -1;
}

/* compare TRACK.ogg OUTPUT.raw SECONDS: lines up the output with the track at their
   first loud sample and prints "ratio R maxdiff D samples N": R is the output's RMS over
   the track's, D the largest difference from the track times the ratio. */
static int compare(const char* ogg, const char* raw, double seconds) {
    long nt, no;
    short* t = loadSamples("ogg", ogg, &nt);
    short* o = loadSamples("raw", raw, &no);
    long at = firstLoud(t, nt), ao = firstLoud(o, no);
    if (at < 0 || ao < 0) { printf("silent\n"); return 0; }
    long len = (long)(seconds * 44100) * 2;
    if (at + len > nt) len = nt - at;
    if (ao + len > no) len = no - ao;
    double st = 0, so = 0;
    for (long i = 0; i < len; ++i) {
        st += (double)t[at + i] * t[at + i];
        so += (double)o[ao + i] * o[ao + i];
    }
    double ratio = sqrt(so / st), maxdiff = 0;
    for (long i = 0; i < len; ++i) {
        double d = fabs(o[ao + i] - t[at + i] * ratio);
        if (d > maxdiff) maxdiff = d;
    }
    printf("ratio %.4f maxdiff %.1f samples %ld\n", ratio, maxdiff, len);
    return 0;
}

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignoreXError(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static Window findNamed(Display* d, const char* name) {
    Window root = DefaultRootWindow(d), parent, *kids = NULL, found = 0;
    unsigned n = 0;
    if (!XQueryTree(d, root, &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* wn = NULL;
        if (XFetchName(d, kids[i], &wn) && wn) {
            if (strcmp(wn, name) == 0) found = kids[i];
            XFree(wn);
        }
    }
    if (kids) XFree(kids);
    return found;
}

/* startup PROGRAM: starts it and prints the milliseconds until its window is mapped and
   until a pixel near its top-left corner is no longer black (the first presented frame);
   then ends it. */
static int startup(const char* program) {
    Display* d = XOpenDisplay(NULL);
    if (!d) { fprintf(stderr, "no display\n"); return 1; }
    XSetErrorHandler(ignoreXError);
    double t0 = nowMs();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", 1);
        dup2(null, 1);
        execl(program, program, (char*)NULL);
        _exit(127);
    }
    double mapped = -1, lit = -1;
    while (nowMs() - t0 < 20000 && lit < 0) {
        Window w = findNamed(d, "Orvane");
        XWindowAttributes a;
        if (w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
            if (mapped < 0) mapped = nowMs() - t0;
            XImage* img = XGetImage(d, w, 10, 10, 1, 1, AllPlanes, ZPixmap);
            if (img) {
                if ((XGetPixel(img, 0, 0) & 0xffffff) != 0) lit = nowMs() - t0;
                XDestroyImage(img);
            }
        }
        usleep(500);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    XCloseDisplay(d);
    if (lit < 0) { fprintf(stderr, "no drawn frame\n"); return 1; }
    printf("mapped %.1f first_frame %.1f\n", mapped, lit);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "startup") == 0) return startup(argv[2]);
    if (argc == 3 && strcmp(argv[1], "close") == 0) return closeWindow(argv[2]);
    if (argc == 5 && strcmp(argv[1], "compare") == 0) return compare(argv[2], argv[3], atof(argv[4]));
    fprintf(stderr, "usage: x11_helper close WINDOW | compare TRACK.ogg OUT.raw SECONDS\n");
    return 2;
}
