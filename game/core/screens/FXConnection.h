#pragma once
// The screen-space coin-fly effect: a burst of coin icons springs out where the
// coins were won and flies to the coin counter, which pulses as each lands.
//
// Child 0 of the effect object is the coin icon template, child 1 the group
// template a burst's coins are put into. The simple effects (PlayFx1, PlayFx2)
// fly the object's own children instead.
#include <functional>

#include "game/core/base/Singleton.h"
#include "platform/Math.h"

class FXConnection : public Singleton<FXConnection> {
public:
    platform::Handle<platform::GameObject> endPos;  // where the coins fly to (the counter's icon)
    float moveTime = 0.35f;                         // base duration of a flight
    float maxDistance = 0.35f;                      // largest random offset of the burst, per axis
    float moveUpDelayTime = 1.0f;                   // pause between the burst and the flight
    platform::Vector3 firstPos;                     // rest position of the coins, taken at start

    void Awake() override;
    void Start() override;

    void PlayFx1(const platform::Vector3& pos);
    void PlayFx2(const platform::Vector3& pos);
    // The standard burst: 10 coins to endPos. `cb` is accepted and never run.
    virtual void PlayFx3(const platform::Vector3& pos, std::function<void()> cb = {});
    // The same burst flying to `end`.
    virtual void PlayFx3End(const platform::Vector3& pos, const platform::Vector3& end,
                            std::function<void()> cb = {});
    // `amount` coins from above `pos` to endPos; the group ends with the first arrival.
    virtual void PlayFX4(const platform::Vector3& pos, int amount);
    // Pulses `cur`: scale 1 -> 1.5 over 0.12 s, back to 1 over 0.1 s.
    virtual void IconScale(platform::Transform* cur);
    // Plays "coin_add"; called by name 1.5 s after a burst.
    virtual void CallSound();
    void ResetFx();

private:
    void burst(const platform::Vector3& pos, const platform::Vector3* end);
};
