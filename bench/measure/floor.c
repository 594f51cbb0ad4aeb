/* The floor of the measurement benchmark: opens each file named and reads
 * its first 64 KiB, the least any header reader does with a cold start. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char buffer[64 * 1024];
    long long total = 0;
    for (int i = 1; i < argc; ++i) {
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0)
            continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            total += n;
        close(fd);
    }
    printf("%lld\n", total);
    return 0;
}
