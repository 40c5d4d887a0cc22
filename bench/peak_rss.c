/* Runs a command and prints its peak resident memory in KiB on standard
 * error. The kernel
 * counts a child's peak from its fork, so the command is started from this
 * small static program rather than from a large interpreter whose memory the
 * child would share until it starts the command. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

/* The shell's status for a command that could not be started. */
enum { cannotStart = 127 };

int main(int argc, char** argv)
{
    if (argc < 2) {
        fputs("usage: peak_rss COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        perror(argv[1]);
        _exit(cannotStart);
    }
    int status = 0;
    struct rusage usage;
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        perror("peak_rss");
        return 2;
    }
    fprintf(stderr, "%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
