/*
 * Copies a placement's base and three settings; the events are left out, so they start without
 * subscribers.
 */
#include "platform/Gadsme.h"

namespace platform::gadsme {

GadsmePlacement::GadsmePlacement(const GadsmePlacement& other)
    : Copyable<GadsmePlacement>(other),
      placementId(other.placementId),
      fallbackTexture(other.fallbackTexture),
      showFallbackWhileLoading(other.showFallbackWhileLoading) {}

}  // namespace platform::gadsme
