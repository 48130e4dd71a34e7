/*
 * Serves SM4 key schedules and output-feedback keystream from a fixed slot array under one mutex.
 * A schedule request fills a slot by key; a later keystream request finds that slot by comparing
 * round keys, since it is given only a context. Keystream is therefore kept only for keys whose
 * schedule was stored here first.
 */
#include "GMCrypto/Sm4ScheduleCache.h"
#include "GMCrypto/Sm4.h"

#include <cstring>

namespace Tarvex {
namespace Halvik {

Sm4ScheduleCache &Sm4ScheduleCache::instance()
{
    static Sm4ScheduleCache *cache = new Sm4ScheduleCache; // lives as long as the process
    return *cache;
}

void Sm4ScheduleCache::encryptSchedule(const unsigned char key[16], uint32_t sk[32])
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot *free = nullptr;
    for (Slot &slot : m_slots) {
        if (slot.used && memcmp(slot.key, key, 16) == 0) {
            memcpy(sk, slot.sk, sizeof slot.sk);
            return;
        }
        if (!slot.used && !free)
            free = &slot;
    }
    Sm4Context ctx;
    // This must stay the uncached function: m_mutex is held here and is not recursive, so coming
    // back through the cache would block.
    sm4SetEncryptKey(&ctx, key);
    memcpy(sk, ctx.sk, sizeof ctx.sk);
    if (free) {
        memcpy(free->key, key, 16);
        memcpy(free->sk, ctx.sk, sizeof ctx.sk);
        free->used = true;
    }
    memset(ctx.sk, 0, sizeof ctx.sk);
}

Sm4ScheduleCache::Slot *Sm4ScheduleCache::slotForSchedule(const uint32_t sk[32])
{
    for (Slot &slot : m_slots) {
        if (slot.used && memcmp(slot.sk, sk, sizeof slot.sk) == 0)
            return &slot;
    }
    return nullptr;
}

void Sm4ScheduleCache::ofb(
    const Sm4Context &ctx, size_t length, const unsigned char iv[16], const unsigned char *in, unsigned char *out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot *slot = slotForSchedule(ctx.sk);
    bool sameIv = slot && memcmp(slot->iv, iv, 16) == 0;
    unsigned char computed[16];
    const unsigned char *previous = iv;
    m_lastComputed = 0;
    for (size_t block = 0, done = 0; done < length; ++block, done += 16) {
        const unsigned char *stream;
        if (slot && slot->streamValid && sameIv && block < slot->blocks) {
            stream = slot->stream[block];
        } else {
            sm4EncryptBlock(&ctx, previous, computed);
            ++m_lastComputed;
            stream = computed;
            // Blocks are stored in order without gaps, and the first one fixes the slot's IV;
            // blocks for another IV are computed but not stored. With 40 bytes on a fresh slot,
            // blocks 0 to 2 are stored; 64 bytes under the same IV then compute block 3 alone.
            if (slot && block == slot->blocks && block < kMaxBlocks && (slot->blocks == 0 || sameIv)) {
                memcpy(slot->iv, iv, 16);
                sameIv = true;
                memcpy(slot->stream[block], computed, 16);
                ++slot->blocks;
                slot->streamValid = true;
                stream = slot->stream[block];
            }
        }
        const size_t take = length - done < 16 ? length - done : 16;
        for (size_t i = 0; i < take; ++i)
            out[done + i] = in[done + i] ^ stream[i];
        // The chain runs on the keystream, not on the output, so a cached block can feed the next
        // encryption.
        previous = stream;
    }
    memset(computed, 0, sizeof computed);
}

size_t Sm4ScheduleCache::lastComputedBlocks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastComputed;
}

} // namespace Halvik
} // namespace Tarvex
