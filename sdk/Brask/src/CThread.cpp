/*
 * Blocks the calling thread for at least the given number of milliseconds.
 */
#include "Brask/CThread.h"

#include <chrono>
#include <thread>

namespace Tarvex {
namespace Brask {

void CThread::sleep(unsigned int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace Brask
} // namespace Tarvex
