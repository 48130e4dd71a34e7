#pragma once

#include "Brask/BraskExport.h"

#include <cstddef>
#include <vector>

namespace Tarvex {
namespace Memory {

// Byte buffer handed between components. A packet that could not get its memory is not valid.
class BRASK_API CPacket
{
public:
    CPacket();
    // size zero-filled bytes; align is accepted for compatibility and not needed here.
    CPacket(size_t size, size_t align);
    CPacket(const CPacket &other);
    CPacket &operator=(const CPacket &other);
    ~CPacket();

    bool valid() const { return !m_bytes.empty(); }
    size_t size() const { return m_bytes.size(); }
    unsigned char *getBuffer() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const unsigned char *getBuffer() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    // Keeps the leading bytes; new bytes are zero. False when the memory cannot be had.
    bool resize(size_t size);

private:
    std::vector<unsigned char> m_bytes;
};

} // namespace Memory
} // namespace Tarvex
