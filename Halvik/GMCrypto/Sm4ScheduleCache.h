#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Tarvex {
namespace Halvik {

struct Sm4Context;

// Process-wide cache of SM4 key schedules and of output-feedback keystream blocks: 16 slots,
// taken in order and kept while the process lives; further keys are simply not cached. It locks
// itself, so callers on any thread may share it.
class Sm4ScheduleCache
{
public:
    static constexpr int kSlots = 16;
    static constexpr size_t kMaxBlocks = 1024;

    static Sm4ScheduleCache &instance();

    // The encryption round keys of key into sk (computed, and stored in a free slot, on a miss).
    void encryptSchedule(const unsigned char key[16], uint32_t sk[32]);
    // Output feedback over length bytes, taking keystream blocks from the slot of ctx's round keys
    // when they were made for this IV and storing the ones it computes.
    void ofb(
        const Sm4Context &ctx, size_t length, const unsigned char iv[16], const unsigned char *in, unsigned char *out);

    // How many keystream blocks the last ofb() computed itself (the rest came from the cache).
    size_t lastComputedBlocks() const;

private:
    struct Slot
    {
        bool used = false;
        bool streamValid = false;
        size_t blocks = 0;
        unsigned char key[16] = {};
        uint32_t sk[32] = {};
        unsigned char iv[16] = {};
        unsigned char stream[kMaxBlocks][16];
    };

    Sm4ScheduleCache() = default;
    Slot *slotForSchedule(const uint32_t sk[32]);

    mutable std::mutex m_mutex;
    Slot m_slots[kSlots];
    size_t m_lastComputed = 0;
};

} // namespace Halvik
} // namespace Tarvex
