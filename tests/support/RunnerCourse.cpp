/*
 * Assembles a small playable course from code and keeps pointers to its pieces in a CourseScene.
 * The templates are made first, under one inactive root, and the live crowd, path and pools then
 * take handles to them or sit beside them. Starting the course wraps that construction in a fixed
 * order: build, one engine step, crowd setup, game state. The helpers that lay gates or runners
 * come after it, because they read the runner template, the holder or the crowd, which are null
 * until the scene is built.
 */
#include "support/RunnerCourse.h"

#include "game/core/flow/GameManager.h"
#include "host/Host.h"
#include "platform/ui/Graphic.h"
#include "platform/world/CharacterController.h"
#include "platform/world/Collider.h"
#include "platform/world/ParticleSystem.h"
#include "platform/world/Rigidbody.h"
#include "platform/world/SplineComputer.h"
#include "platform/world/TextMesh.h"

using platform::GameObject;
using platform::Vector3;

namespace coursetest {

namespace {

// The gatherer sits on a child object, so its trigger sphere of radius 1.2 stays separate from the
// 0.4 capsule that is the runner's body. Both are centred at y = 1; with a height of 2 the capsule
// spans y = 0 to 2, which puts the feet at the object's origin.
Tovu::AllyRunner* makeRunnerTemplate(GameObject* parent) {
    auto* o = GameObject::Create("Runner", parent);
    o->AddComponent<RunnerBody>();
    auto* runner = o->AddComponent<Tovu::AllyRunner>();
    auto* shooter = o->AddComponent<Tovu::AllyShooter>();
    auto* body = o->AddComponent<platform::CharacterController>();
    body->radius = 0.4f;
    body->height = 2;
    body->center = {0, 1, 0};
    auto* g = GameObject::Create("Gatherer", o);
    auto* volume = g->AddComponent<platform::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1.2f;
    volume->center = {0, 1, 0};
    auto* gatherer = g->AddComponent<Tovu::AllyGatherer>();
    runner->gatherer = gatherer->handle<Tovu::AllyGatherer>();
    runner->allyShooter = shooter->handle<Tovu::AllyShooter>();
    runner->startJumpingSpeed = 30;
    return runner;
}

}  // namespace

// Needs templates and arrowTemplate to be set, as the arrow is dereferenced here. Every gun made
// this way shares that one arrow template as its projectile.
template <class G>
G* CourseScene::gunTemplate(const std::string& name) {
    auto* o = GameObject::Create(name, templates);
    auto* gun = o->AddComponent<G>();
    gun->weaponName = name;
    gun->projectile = arrowTemplate->template handle<Tovu::Projectile>();
    return gun;
}
// The template's body is visible only in this source file, so other test files can link just the
// kinds instantiated here; a new gun kind needs its own line.
template Tovu::AK47* CourseScene::gunTemplate<Tovu::AK47>(const std::string&);
template Tovu::CrossBow* CourseScene::gunTemplate<Tovu::CrossBow>(const std::string&);
template Tovu::Shotgun* CourseScene::gunTemplate<Tovu::Shotgun>(const std::string&);

void CourseScene::build() {
    templates = GameObject::Create("Templates");
    // Switched off before anything is put under it, so no template is active in the hierarchy
    // while its components are being added.
    templates->SetActive(false);

    auto* pools = GameObject::Create("Projectile");
    projectiles = pools->AddComponent<platform::Pool>();
    auto* fxPool = GameObject::Create("FX");
    fx = fxPool->AddComponent<platform::Pool>();
    auto* fire = GameObject::Create("FireDeath", templates);
    fire->AddComponent<platform::ParticleSystem>();
    fx->AddTemplate(fire, "FireDeath");

    auto* arrow = GameObject::Create("Arrow", templates);
    arrowTemplate = arrow->AddComponent<Tovu::Arrow>();
    arrowTemplate->speed = 40;
    auto* hit = arrow->AddComponent<platform::SphereCollider>();
    hit->isTrigger = true;
    hit->radius = 0.3f;
    arrow->AddComponent<platform::Rigidbody>()->isKinematic = true;
    arrowTemplate->display = GameObject::Create("Display", arrow)->handle();
    arrowTemplate->impact = GameObject::Create("Impact", arrow)->handle();
    // Has to follow the arrow, which gunTemplate reads.
    defaultGun = gunTemplate<Tovu::AK47>("AK47");

    runnerTemplate = makeRunnerTemplate(templates);

    auto* course = GameObject::Create("Course");
    path = course->AddComponent<platform::SplineComputer>();
    path->setType(platform::SplineComputer::Type::Linear);
    // Two points and the linear type give one straight segment at x = 0, 1010 units long, that
    // begins 10 units behind the origin.
    path->SetPoints(std::vector<Vector3>{{0, 0, -10}, {0, 0, 1000}});

    crowdObject = GameObject::Create("Crowd");
    crowd = crowdObject->AddComponent<Tovu::CrowdController>();
    movement = crowdObject->AddComponent<Tovu::CrowdMovement>();
    movement->spline = path->handle<platform::SplineComputer>();
    holder = GameObject::Create("Holder", crowdObject);
    auto* labelObj = GameObject::Create("Label", crowdObject);
    label = labelObj->AddComponent<Tovu::CrowdDisplayAmount>();
    label->txtDisplay = labelObj->AddComponent<platform::ui::Text>()->handle<platform::ui::Text>();
    crowd->holder = holder->handle();
    crowd->displayAmount = label->handle<Tovu::CrowdDisplayAmount>();
    // The handle is taken from the RunnerBody on the template but typed as its base, Controller.
    crowd->mainChar = runnerTemplate->gameObject().GetComponent<RunnerBody>()->handle<Tovu::Controller>();
    crowd->defaultWeapon = defaultGun->handle<Tovu::WeaponItem>();
}

std::pair<Tovu::GateItem*, Tovu::GateItem*> CourseScene::addGatePair(float z, Tovu::MathType left, int leftAmount,
                                                                     Tovu::MathType right, int rightAmount) {
    auto* pair = GameObject::Create("Gates");
    pair->transform().setPosition({0, 0, z});
    Tovu::GateItem* gates[2] = {};
    const Tovu::MathType types[2] = {left, right};
    const int amounts[2] = {leftAmount, rightAmount};
    for (int i = 0; i < 2; ++i) {
        auto* o = GameObject::Create(i == 0 ? "GateLeft" : "GateRight", pair);
        o->transform().setLocalPosition({i == 0 ? -3.5f : 3.5f, 1, 0});
        auto* box = o->AddComponent<platform::BoxCollider>();
        box->isTrigger = true;
        // Seven wide and centred at x = -3.5 and 3.5, the boxes cover -7 to 0 and 0 to 7 and meet
        // at the middle of the road. For z = 20 each reaches from 19.75 to 20.25.
        box->size = {7, 4, 0.5f};
        auto* gate = o->AddComponent<Tovu::GateItem>();
        gate->typeGate = types[i];
        gate->amount = amounts[i];
        gate->textMesh = o->AddComponent<platform::TextMesh>()->handle<platform::TextMesh>();
        gate->meshRenderer = o->AddComponent<platform::MeshRenderer>()->handle<platform::Renderer>();
        gate->mats = {std::make_shared<platform::Material>(), std::make_shared<platform::Material>()};
        // Both entries point to the same runner template, so either index gives the same kind of
        // runner.
        gate->allyObj = {runnerTemplate->handle<Tovu::AllyRunner>(), runnerTemplate->handle<Tovu::AllyRunner>()};
        gates[i] = gate;
    }
    // The gates are linked after the loop because each needs the other to exist.
    gates[0]->otherGate = gates[1]->handle<Tovu::GateItem>();
    gates[1]->otherGate = gates[0]->handle<Tovu::GateItem>();
    return {gates[0], gates[1]};
}

void CourseScene::start() {
    build();
    host::Engine::step();
    crowd->Initialize();
    crowd->PrepareLevel();
    // Set last, once the crowd is prepared. The state is static rather than part of the scene, so
    // it outlasts this CourseScene until something sets it again.
    Tovu::GameManager::GameState = Tovu::GameState::INGAME;
}

// The copy has no parent and OnCollect is not called, unlike in growTo, so the runner is left
// outside the crowd's holder.
Tovu::AllyRunner* CourseScene::addFreeRunner(const Vector3& at) {
    auto* r = GameObject::Instantiate(runnerTemplate, nullptr);
    r->gameObject().SetActive(true);
    r->transform().setPosition(at);
    r->Initialize();
    return r;
}

// The weapon keeps a handle to the given gun itself, which must not be null. With at.x = 0 the
// trigger spans x = -7 to 7, the width of a whole gate pair.
Tovu::GroundWeapon* CourseScene::addGroundWeapon(const Vector3& at, Tovu::WeaponItem* gun) {
    auto* o = GameObject::Create("GroundWeapon");
    o->transform().setPosition(at);
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {14, 4, 1};
    auto* w = o->AddComponent<Tovu::GroundWeapon>();
    w->weaponItem = gun->handle<Tovu::WeaponItem>();
    return w;
}

Tovu::ItemGift* CourseScene::addKey(const Vector3& at) {
    auto* o = GameObject::Create("Key");
    o->transform().setPosition(at);
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {14, 4, 1};
    return o->AddComponent<Tovu::ItemGift>();
}

// Count() is read again on each pass, so the loop relies on OnCollect raising it. Nothing happens
// if the crowd already has n members or more; it is never shrunk.
void CourseScene::growTo(int n) {
    while (crowd->Count() < n) {
        auto* r = GameObject::Instantiate(runnerTemplate, holder);
        r->gameObject().SetActive(true);
        // Rows of five behind the first member, one unit apart.
        const int i = crowd->Count() - 1;
        // With one member i is 0, giving x = -2, z = -1; with eight members i is 7, giving x = 0,
        // z = -2. The crowd must already have a member: from zero, i would be -1 and x would be
        // -3, outside the row.
        r->transform().setLocalPosition({float(i % 5) - 2, 0, -1 - float(i / 5)});
        r->Initialize();
        r->OnCollect(false);
    }
}

}  // namespace coursetest
