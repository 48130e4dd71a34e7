#pragma once

// The temporary folder of a fuzz target that works on files: made at its first use, removed when
// the run ends.

#include <QTemporaryDir>

#include <cstdlib>

inline const QTemporaryDir &FuzzFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder;
}
