/*
 * Implements a byte buffer that overwrites its old contents with zeros before it releases or
 * replaces them. Construction and copying go through resize and assignment, where std::bad_alloc
 * is caught and leaves the new packet empty.
 */
#include "Brask/CPacket.h"

#include <new>

namespace Tarvex {
namespace Memory {

namespace {

// Packets often carry keys and passwords: clear the bytes before the memory goes back.
void wipe(std::vector<unsigned char> &bytes)
{
    volatile unsigned char *p = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
}

} // namespace

CPacket::CPacket() = default;

CPacket::CPacket(size_t size, size_t) { resize(size); }

CPacket::CPacket(const CPacket &other) { *this = other; }

CPacket &CPacket::operator=(const CPacket &other)
{
    // Assigning a packet to itself would otherwise wipe the very bytes to be copied.
    if (this == &other)
        return *this;
    wipe(m_bytes);
    try {
        m_bytes = other.m_bytes;
    } catch (const std::bad_alloc &) {
        m_bytes.clear();
    }
    return *this;
}

CPacket::~CPacket() { wipe(m_bytes); }

bool CPacket::resize(size_t size)
{
    try {
        // Both branches allocate first, so a failure leaves the old bytes untouched. After the
        // swap the local vector frees the wiped block.
        if (size < m_bytes.size()) {
            std::vector<unsigned char> kept(m_bytes.begin(), m_bytes.begin() + size);
            wipe(m_bytes);
            m_bytes.swap(kept);
        } else {
            std::vector<unsigned char> grown(size, 0);
            std::copy(m_bytes.begin(), m_bytes.end(), grown.begin());
            wipe(m_bytes);
            m_bytes.swap(grown);
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace Memory
} // namespace Tarvex
