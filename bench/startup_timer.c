/* Times a program from its start to its Nth presented frame, from outside, through swap_timer. */
/* Usage: startup_timer SHIM N PROGRAM [ARGS...]. Starts PROGRAM with SHIM preloaded, reads
   the shim's swap lines from a pipe, prints the milliseconds from just before the start to
   the Nth swap, then kills the program. Exit status 1 when no Nth swap came within 30 s. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int64_t nowNs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

int main(int argc, char** argv) {
    if (argc < 4 || atoi(argv[2]) < 1) {
        fprintf(stderr, "usage: startup_timer SHIM N PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* shim = argv[1];
    const int wanted = atoi(argv[2]);
    int fds[2];
    if (pipe(fds) != 0) {
        perror("startup_timer: pipe");
        return 2;
    }

    const int64_t start = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        /* The program's own lines (the display's modes) are not ours to print. */
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        char fd[16];
        snprintf(fd, sizeof fd, "%d", fds[1]);
        setenv("SWAPTIME_FD", fd, 1);
        setenv("LD_PRELOAD", shim, 1);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    close(fds[1]);

    /* Lines may arrive split across reads; count them as they complete. */
    char buf[4096], line[64];
    size_t len = 0;
    int seen = 0;
    int64_t at = -1;
    while (at < 0 && nowNs() - start < 30 * 1000000000LL) {
        struct pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; /* the program ended */
        for (ssize_t i = 0; i < n && at < 0; ++i) {
            if (buf[i] != '\n') {
                if (len < sizeof line - 1) line[len++] = buf[i];
                continue;
            }
            line[len] = '\0';
            len = 0;
            if (++seen == wanted) at = strtoll(line, NULL, 10);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    if (at < 0) {
        fprintf(stderr, "startup_timer: %s presented %d of %d frames\n", argv[3], seen, wanted);
        return 1;
    }
    printf("%.1f\n", (double)(at - start) / 1e6);
    return 0;
}
