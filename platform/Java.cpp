/*
 * Keeps one unowned bridge pointer; release store and acquire load let other threads see a fully
 * built bridge.
 */
#include "platform/Java.h"

#include <atomic>

namespace platform::java {
namespace {
std::atomic<Bridge*> gBridge{nullptr};
}

Bridge& bridge() {
    Bridge* b = gBridge.load(std::memory_order_acquire);
    if (!b) throw JavaException("java: no bridge");
    return *b;
}

void setBridge(Bridge* b) { gBridge.store(b, std::memory_order_release); }

}  // namespace platform::java
