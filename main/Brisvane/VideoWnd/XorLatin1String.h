#pragma once

#include <QString>

// Every Latin-1 byte of the text XOR the low byte of the key, read back as Latin-1. Every byte is
// kept, also one that becomes 0, so that the transform can be undone by applying it again.
QString XorLatin1String(const QString &text, int key);
