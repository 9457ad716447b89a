/*
 * Shows floating damage numbers from a reusable pool. Add takes the first idle number, or makes
 * one, and calls Show; Update then raises it, turns it towards the camera and puts it back to idle
 * when its time is up. Both classes work on firstIdle_: handing out a number moves it forward, and
 * a number going idle pulls it back to its own slot.
 */
#include "game/core/fighter/DamageDisplay.h"
#include "game/core/fighter/DamageDisplayManager.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Time.h"

namespace Tovu {

void DamageDisplay::Init() {
    becomeIdle();
    gameObject().SetActive(false);
}

void DamageDisplay::becomeIdle() {
    isActive = false;
    // Only ever lowers the mark: with it at 7, slot 3 going idle makes it 3, and slot 9 going idle
    // afterwards leaves it at 3.
    if (DamageDisplayManager* pool = pool_.get()) pool->firstIdle_ = std::min(pool->firstIdle_, slot_);
}

void DamageDisplay::Show(const std::string& content, const platform::Color& colour,
                         const platform::Vector3& position, platform::GameObject* cam) {
    targetLookAt = cam ? cam->handle() : platform::Handle<platform::GameObject>();
    isActive = true;
    transform().setPosition(position);
    gameObject().SetActive(true);
    if (auto* t = text.get()) {
        t->color = colour;
        t->text = content;
    }
    // A reused number still carries the time of its last showing and would otherwise expire on its
    // next update.
    lifeTime = 0;
}

void DamageDisplay::Update() {
    if (!isActive) return;
    const float dt = platform::Time::deltaTime();
    lifeTime += dt;
    platform::Transform& self = transform();
    const platform::Vector3 risen = self.position() + platform::Vector3::up() * (speed * dt);
    self.setPosition(risen);
    if (lifeTime >= 1) {
        becomeIdle();
        gameObject().SetActive(false);
    }
    platform::GameObject* cam = targetLookAt.get();
    // Without a camera the number still rises and expires; it just keeps its rotation.
    if (!cam) return;
    // Looks at the camera, then turns half a turn about its own vertical axis
    // (so that the text reads from the camera), written as one rotation: the
    // turn is taken about the up axis of the rotation the look would leave.
    const platform::Vector3 toCamera = cam->transform().position() - risen;
    // Closer than about a millionth of a unit there is no usable direction to look along, so only
    // the half turn is made.
    if (toCamera.sqrMagnitude() < 1e-12f) {
        self.Rotate(platform::Vector3::up(), 180, platform::Space::Self);
        return;
    }
    const platform::Quaternion look = platform::Quaternion::LookRotation(toCamera, platform::Vector3::up());
    platform::Quaternion looking = look;
    if (const platform::Transform* parent = self.parent()) {
        const platform::Quaternion above = parent->rotation();
        // Mathematically the parent's rotation cancels out and leaves the look rotation; the
        // detour through the parent's space only affects rounding.
        looking = (above * (platform::Quaternion::Inverse(above) * look).normalized()).normalized();
    } else {
        looking = look.normalized();
    }
    self.setRotation(platform::Quaternion::AngleAxis(180, looking * platform::Vector3::up()) * looking);
}

void DamageDisplay::remapReferences(const platform::CloneMap& map) {
    text = map.remap(text);
    targetLookAt = map.remap(targetLookAt);
}

void DamageDisplayManager::Start() { Initialize(); }

void DamageDisplayManager::Initialize() {
    // Add may run before Start; without this check the later Start would clear the pool and lose
    // track of numbers already showing.
    if (initialized_) return;
    initialized_ = true;
    container.clear();
    firstIdle_ = 0;
    for (int i = 0; i < 15; ++i) makeOne();
}

DamageDisplay* DamageDisplayManager::makeOne() {
    DamageDisplay* templ = damageDisplay.get();
    // With no template the pool stays empty and Add returns nullptr.
    if (!templ) return nullptr;
    DamageDisplay* d = platform::GameObject::Instantiate(templ, &gameObject());
    if (!d) return nullptr;
    d->Init();
    d->pool_ = handle<DamageDisplayManager>();
    // Read before the push_back, so it is the index at which this number is stored.
    d->slot_ = container.size();
    container.push_back(d->handle<DamageDisplay>());
    return d;
}

platform::GameObject* DamageDisplayManager::camera() {
    if (platform::GameObject* c = cameraTarget.get()) return c;
    if (platform::Camera* main = platform::Camera::main()) {
        // Remembered for later calls; once that camera is gone the handle is empty and the main
        // camera is looked up again.
        cameraTarget = main->gameObject().handle();
        return &main->gameObject();
    }
    return nullptr;
}

DamageDisplay* DamageDisplayManager::Add(const std::string& content, const platform::Color& colour,
                                         const platform::Vector3& position) {
    Initialize();
    for (std::size_t i = std::min(firstIdle_, container.size()); i < container.size(); ++i) {
        DamageDisplay* d = container[i].get();
        if (d && !d->isActive) {
            // Everything before i was passed over as showing or gone, and i is about to show.
            // Taking slot 2 sets the mark to 3.
            firstIdle_ = i + 1;
            d->Show(content, colour, position, camera());
            return d;
        }
    }
    // All showing: a new one, past which none is idle.
    DamageDisplay* d = makeOne();
    // Read after makeOne has grown the pool: with 15 showing, the new number takes slot 15 and the
    // mark becomes 16, so the next Add skips the search unless a number has gone idle.
    firstIdle_ = container.size();
    if (d) d->Show(content, colour, position, camera());
    return d;
}

}  // namespace Tovu
