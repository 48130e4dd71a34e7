#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <unistd.h>

// What a function writes to the process's standard output or standard error (file descriptor 1 or
// 2, with its C stream), caught in a temporary file.
inline QByteArray CapturedOutputOf(FILE *stream, int fd, const std::function<void()> &run)
{
    QTemporaryFile file;
    if (!file.open())
        return QByteArray();
    std::fflush(stream);
    const int saved = dup(fd);
    dup2(file.handle(), fd);
    run();
    std::fflush(stream);
    dup2(saved, fd);
    close(saved);
    file.seek(0);
    return file.readAll();
}

inline QByteArray StandardOutputOf(const std::function<void()> &run)
{
    return CapturedOutputOf(stdout, STDOUT_FILENO, run);
}

inline QByteArray StandardErrorOf(const std::function<void()> &run)
{
    return CapturedOutputOf(stderr, STDERR_FILENO, run);
}
