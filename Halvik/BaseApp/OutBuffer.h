#pragma once

#include <cstddef>

namespace Tarvex {
namespace Halvik {

// Out-pointer results are C allocator blocks the caller frees. A null *out gets a new zero-filled
// block; a block already there is grown in place. False when memory is short (*out unchanged).
bool growOutBuffer(unsigned char **out, size_t size);
bool growOutBuffer(char **out, size_t size);

// Clears a block that held key material or plaintext, then frees it (null allowed).
void wipeAndFree(void *block, size_t size);

} // namespace Halvik
} // namespace Tarvex
