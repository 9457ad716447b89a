/*
 * Scatters coin icons around a point and sends them to a target, with all motion done by staggered
 * tweens. PlayFx1 and PlayFx2 move the object's own children, so a new call puts the same coins
 * back at the start. The burst and PlayFX4 clone the two templates instead, so several runs can
 * overlap, each with its own group to destroy. Later stages start from tween completions, which
 * look the effect up again through a handle because it may be gone by then.
 */
#include "game/core/screens/FXConnection.h"

#include "game/core/audio/AudioManager.h"
#include "platform/Device.h"
#include "platform/world/Tween.h"

using platform::GameObject;
using platform::Transform;
using platform::Tweens;
using platform::Vector3;

namespace {

constexpr platform::Ease kEase = platform::Ease::InOutCubic;
constexpr int kBurstCoins = 10;
constexpr float kBurstLifetime = 2.5f;
constexpr float kSoundDelay = 1.5f;

}  // namespace

void FXConnection::Awake() {
    Singleton<FXConnection>::Awake();
    // burst calls this through Invoke by the same string, so the two names must stay equal.
    registerMethod("CallSound", [this] { CallSound(); });
}

void FXConnection::Start() {
    const auto& children = gameObject().children();
    // Child 0 alone supplies the rest position, and ResetFx puts every child on it.
    if (!children.empty()) firstPos = children[0]->transform().localPosition();
}

void FXConnection::ResetFx() {
    for (GameObject* child : gameObject().children()) child->transform().setLocalPosition(firstPos);
}

void FXConnection::PlayFx1(const Vector3& pos) {
    // The object moves first and the children are then reset in local space, so the flight starts
    // around pos.
    transform().setPosition(pos);
    ResetFx();
    GameObject* end = endPos.get();
    if (!end) return;
    const Vector3 to = end->transform().position();
    const auto& children = gameObject().children();
    for (std::size_t i = 0; i < children.size(); ++i)
        Tweens::Move(children[i]->transform(), to, moveTime).SetDelay(0.09f * float(i)).SetEase(kEase);
}

void FXConnection::PlayFx2(const Vector3& pos) {
    transform().setPosition(pos);
    ResetFx();
    auto self = handle<FXConnection>();
    const auto& children = gameObject().children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Transform& coin = children[i]->transform();
        const float dx = platform::Random::Range(-maxDistance, maxDistance);
        const float dy = platform::Random::Range(-maxDistance, maxDistance);
        Tweens::Move(coin, coin.position() + Vector3(dx, dy, 0), moveTime * 0.5f)
            .SetDelay(0.05f * float(i))
            .SetEase(kEase)
            .OnComplete([self, &coin] {
                // The target is read when the scatter ends, so a counter that moved meanwhile is
                // still hit.
                FXConnection* fx = self.get();
                GameObject* end = fx ? fx->endPos.get() : nullptr;
                if (!end) return;
                Tweens::Move(coin, end->transform().position(), fx->moveTime)
                    .SetDelay(fx->moveUpDelayTime)
                    .SetEase(kEase);
            });
    }
}

void FXConnection::PlayFx3(const Vector3& pos, std::function<void()>) { burst(pos, nullptr); }

void FXConnection::PlayFx3End(const Vector3& pos, const Vector3& end, std::function<void()>) { burst(pos, &end); }

void FXConnection::burst(const Vector3& pos, const Vector3* end) {
    const auto& children = gameObject().children();
    if (children.size() < 2) {
        platform::Debug::LogWarning("FXConnection: the coin and group templates are missing");
        return;
    }
    GameObject* coinTemplate = children[0];
    GameObject* group = GameObject::Instantiate(children[1], &gameObject());
    if (!group) return;
    group->SetActive(true);
    // Scheduled before any coin exists, so the group goes away even when no coin reaches a target.
    GameObject::Destroy(group, kBurstLifetime);
    for (int i = 0; i < kBurstCoins; ++i) {
        GameObject* coin = GameObject::Instantiate(coinTemplate, group);
        if (!coin) continue;
        coin->SetActive(true);
        coin->transform().setPosition(pos);
    }

    auto self = handle<FXConnection>();
    const bool toGiven = end != nullptr;
    // The target is copied because end points at the caller's argument, which may no longer exist
    // when the completions run.
    const Vector3 given = toGiven ? *end : Vector3();
    const auto coins = group->children();  // a copy: the walk makes tweens only
    for (std::size_t i = 0; i < coins.size(); ++i) {
        Transform& coin = coins[i]->transform();
        const float dx = platform::Random::Range(-maxDistance, maxDistance);
        const float dy = platform::Random::Range(-maxDistance, maxDistance);
        Tweens::Move(coin, coin.position() + Vector3(dx, dy, 0), moveTime / 3)
            .SetDelay(0.025f * float(i))
            .SetEase(kEase)
            .OnComplete([self, &coin, toGiven, given] {
                FXConnection* fx = self.get();
                if (!fx) return;
                Vector3 to = given;
                if (!toGiven) {
                    GameObject* endObj = fx->endPos.get();
                    if (!endObj) return;
                    to = endObj->transform().position();
                }
                Tweens::Move(coin, to, fx->moveTime + 0.2f)
                    .SetDelay(fx->moveUpDelayTime)
                    .SetEase(kEase)
                    .OnComplete([self, &coin] {
                        // This pulses the landed coin itself, whereas PlayFX4 pulses the endPos
                        // object.
                        if (FXConnection* f = self.get()) f->IconScale(&coin);
                    });
            });
    }
    // With the default timings the flight begins at about 1.12 s and the first coin lands at about
    // 1.67 s, so the sound comes just before the landing.
    Invoke("CallSound", kSoundDelay);
}

void FXConnection::PlayFX4(const Vector3& pos, int amount) {
    const auto& children = gameObject().children();
    GameObject* endObj = endPos.get();
    if (children.size() < 2 || !endObj) {
        platform::Debug::LogWarning("FXConnection: the coin and group templates or the end are missing");
        return;
    }
    GameObject* coinTemplate = children[0];
    GameObject* group = GameObject::Instantiate(children[1], &gameObject());
    if (!group) return;
    group->SetActive(true);
    if (amount <= 0) {
        // Nothing flies: the group would never end otherwise.
        GameObject::Destroy(group);
        return;
    }
    // The target is fixed at launch in this object's local space but used by coins inside the
    // group, so the group template must have no offset, rotation or scale of its own.
    const Vector3 to = transform().InverseTransformPoint(endObj->transform().position());
    for (int i = 0; i < amount; ++i) {
        GameObject* coin = GameObject::Instantiate(coinTemplate, group);
        if (!coin) continue;
        coin->SetActive(true);
        coin->transform().setPosition(pos + Vector3(0, 1.5f, 0));
    }
    auto self = handle<FXConnection>();
    auto groupHandle = group->handle();
    const auto coins = group->children();
    for (std::size_t i = 0; i < coins.size(); ++i)
        Tweens::LocalMove(coins[i]->transform(), to, moveTime)
            .SetDelay(0.05f * float(i))
            .SetEase(kEase)
            .OnComplete([self, groupHandle] {
                FXConnection* fx = self.get();
                if (!fx) return;
                if (GameObject* e = fx->endPos.get()) fx->IconScale(&e->transform());
                // Another coin's completion may find the group already destroyed, hence the
                // handle.
                if (GameObject* g = groupHandle.get()) GameObject::Destroy(g);
            });
}

void FXConnection::IconScale(Transform* cur) {
    if (!cur) return;
    // Starting from 1 keeps a pulse that interrupts another from growing out of a half-scaled
    // icon. Any other scale the transform had is lost.
    cur->setLocalScale(Vector3(1, 1, 1));
    Tweens::NewSequence()
        .Append(Tweens::Scale(*cur, Vector3(1.5f, 1.5f, 1.5f), 0.12f).SetEase(kEase))
        .Append(Tweens::Scale(*cur, Vector3(1, 1, 1), 0.1f).SetEase(kEase));
}

void FXConnection::CallSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOneShot("coin_add", 1.0f, 0.0f);
}
