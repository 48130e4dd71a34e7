// Stands in for the client and for the kit's notification program in the updater's tests. The
// test installs it under the program's name. Every start appends one line to "standin-starts.txt"
// in the working folder: its own program name and its arguments. Started with "StopQueryVer" (the
// client restarted after a postponed update) it ends at once; otherwise it runs until it is ended.

#include <fcntl.h>
#include <libgen.h>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    std::string line = basename(argv[0]);
    bool restarted = false;
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i];
        restarted = restarted || std::string(argv[i]) == "StopQueryVer";
    }
    line += '\n';
    // One write with O_APPEND: lines of stand-ins started together do not mix.
    const int file = open("standin-starts.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (file >= 0) {
        const ssize_t written = write(file, line.data(), line.size());
        (void)written;
        close(file);
    }
    if (restarted)
        return 0;
    for (;;)
        pause();
}
