#pragma once

#include <Brask/CPacket.h>

#include <cstddef>
#include <string>

namespace Tarvex {
namespace Halvik {

// Copies a C allocator block into a new packet, frees (and clears) the block and assigns the
// packet to packet. A null or empty block leaves packet alone and gives false.
bool byteBuf2Packet(unsigned char *data, size_t len, Memory::CPacket &packet);

// Base64 of a C allocator block into text, which then holds the characters and one zero
// character (its length counts the zero); the block is freed. False when nothing was encoded.
bool byteBufToBase64String(unsigned char *data, size_t len, std::string &text);

} // namespace Halvik
} // namespace Tarvex
