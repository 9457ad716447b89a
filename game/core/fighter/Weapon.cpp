/*
 * Carries out the hit moment of three kinds of weapon, each through its own TriggerSkill. Melee
 * and Magic call OnTakeDamage on the target directly, while Range hands the damage to a projectile
 * that delivers it. Effects and sounds still play when there is no target to hurt.
 */
#include "game/core/fighter/Melee.h"
#include "game/core/fighter/Range.h"
#include "game/core/fighter/Magic.h"

#include "game/core/fighter/Controller.h"
#include "game/core/fighter/FightServices.h"
#include "game/core/fighter/SimpleProjectile.h"
#include "platform/Log.h"

namespace Tovu {

namespace {
const std::string& firstSound(const std::vector<MoveSetInfo>& moveSets, bool impact) {
    // The result is a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    if (moveSets.empty()) return none;
    return impact ? moveSets.front().impactSound : moveSets.front().activeSound;
}
}  // namespace

void Melee::TriggerSkill(Controller* controller, Controller* target) {
    const int n = int(fxSkills.size());
    PlayFighterSound(firstSound(moveSets, false));
    // Brings the index back into range if the effect list has become shorter since the last hit.
    if (indexCombo < 0 || indexCombo >= n) indexCombo = 0;
    if (n > 0) {
        platform::GameObject* fx = fxSkills[std::size_t(indexCombo)].get();
        // The spawn list may be shorter than the effect list; an effect without a spawn point is
        // not shown, but the index still advances and the damage still lands.
        platform::GameObject* at =
            std::size_t(indexCombo) < tfSpawns.size() ? tfSpawns[std::size_t(indexCombo)].get() : nullptr;
        if (fx && at) {
            platform::GameObject* copy = platform::GameObject::Instantiate(fx, at->transform().position(),
                                                                           at->transform().rotation());
            if (copy) {
                // Instantiate is given only position and rotation, so the spawn point's scale is
                // copied separately.
                copy->transform().setLocalScale(at->transform().localScale());
                platform::GameObject::Destroy(copy, 2.0f);
            }
        }
        indexCombo = indexCombo < n - 1 ? indexCombo + 1 : 0;
    }
    if (target && controller) {
        // With a fighter damage of 30 and three effects each hit deals 10, so one full cycle adds
        // up to 30.
        DamageInfo info;
        // A weapon without effects deals the whole damage (no division by zero).
        info.damage = n > 0 ? controller->stats.damage / float(n) : controller->stats.damage;
        target->OnTakeDamage(info);
    }
}

void Melee::remapReferences(const platform::CloneMap& map) {
    for (auto& h : fxSkills) h = map.remap(h);
    for (auto& h : tfSpawns) h = map.remap(h);
}

void Range::TriggerSkill(Controller* controller, Controller* target) {
    // Without a controller the shot still flies, carrying no damage.
    const float d = controller ? controller->stats.damage : 0.0f;
    SimpleProjectile* templ = projectile.get();
    SimpleProjectile* shot = nullptr;
    if (templ) {
        shot = platform::GameObject::Instantiate(templ);
        if (shot) {
            // Placed before Active runs, since that call may already read or change the position.
            // Without a spawn point the copy stays where it was created.
            if (platform::GameObject* at = spawnPos.get()) shot->transform().setPosition(at->transform().position());
            // The template may be kept inactive, so the copy is switched on explicitly.
            shot->gameObject().SetActive(true);
        }
    } else {
        platform::Debug::LogWarning("Range: no projectile to fire on " + gameObject().name());
    }
    PlayFighterSound(firstSound(moveSets, false));
    if (shot) {
        DamageInfo info;
        info.damage = d;
        // Comes last because a projectile such as Thunder deals its damage inside this call.
        shot->Active(target, info, firstSound(moveSets, true));
    }
}

void Range::remapReferences(const platform::CloneMap& map) {
    projectile = map.remap(projectile);
    spawnPos = map.remap(spawnPos);
}

Magic::Magic() { registerMethod("StopFX", [this] { StopFX(); }); }

Magic::Magic(const Magic& other) : Copyable<Magic, Weapon>(other), fxSkill(other.fxSkill), timeLife(other.timeLife) {
    // A copy registers its own lambda, so its timer stops the copy's effect.
    registerMethod("StopFX", [this] { StopFX(); });
}

void Magic::TriggerSkill(Controller* controller, Controller* target) {
    if (auto* fx = fxSkill.get()) fx->Play();
    // Scheduled whether or not there is a target, so an effect that was started also gets its
    // stop.
    Invoke("StopFX", timeLife);
    if (target && controller) {
        DamageInfo info;
        info.damage = controller->stats.damage;
        target->OnTakeDamage(info);
    }
}

void Magic::StopFX() {
    // Looked up again, as the effect may have gone since it was started.
    if (auto* fx = fxSkill.get()) fx->Stop();
}

void Magic::remapReferences(const platform::CloneMap& map) { fxSkill = map.remap(fxSkill); }

}  // namespace Tovu
