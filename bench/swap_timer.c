/* LD_PRELOAD library that timestamps every SDL_GL_SwapWindow of the program it is loaded into. */
/* With SWAPTIME_FD naming an open descriptor, each swap appends one line to it:
   "<CLOCK_MONOTONIC ns when the swap returned> <minor page faults of the whole process so far>".
   One write per frame, from a buffer on the stack: the library itself takes no page faults
   in the frames it times, and a run that is killed loses nothing already presented. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);

static SwapFn realSwap;
static int outFd = -2; /* -2: not looked up yet; -1: no output asked for */

/* Unsigned decimal into buf, right to left; returns the first character. */
static char* decimal(uint64_t v, char* end) {
    do {
        *--end = (char)('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return end;
}

void SDL_GL_SwapWindow(void* window) {
    if (realSwap == NULL) realSwap = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (outFd == -2) {
        const char* fd = getenv("SWAPTIME_FD");
        outFd = fd != NULL && *fd != '\0' ? atoi(fd) : -1;
    }
    realSwap(window);
    if (outFd < 0) return;

    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);

    char line[64];
    char* end = line + sizeof line;
    *--end = '\n';
    char* p = decimal((uint64_t)ru.ru_minflt, end);
    *--p = ' ';
    p = decimal((uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec, p);
    /* A short or failed write only loses this frame's record; the program goes on. */
    if (write(outFd, p, (size_t)(line + sizeof line - p)) < 0) outFd = -1;
}
