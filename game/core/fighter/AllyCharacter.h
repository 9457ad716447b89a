#pragma once
// A fighter of the player's side: it fights the battle's enemies and strikes
// the "Victory" pose when its side wins. Its merge effects are played by the
// battle grid.
#include <vector>

#include "game/core/fighter/AICharacter.h"

namespace Tovu {

class AllyCharacter : public platform::Copyable<AllyCharacter, AICharacter> {
public:
    platform::Handle<platform::GameObject> root;  // the model's transform; nothing reads it
    std::vector<platform::Handle<platform::ParticleSystem>> mergeEffects;  // in their order

    void Initialize() override;
    void OnTakeDamage(const DamageInfo& info) override;
    void Die(bool deactiveCharacter) override;
    void UpdateLogic() override {}
    void UpdatePhysic() override {}
    std::vector<AICharacter*> GetTargets() override;
    void Celebration() override;

    void PlayMergeEffect(int index);
    void StopMergeEffect(int index);

    void remapReferences(const platform::CloneMap& map) override;

protected:
    bool isAlly() const override { return true; }
    void reportDamage(FighterBattle& battle, const DamageInfo& info) override;
    void reportDeath(FighterBattle& battle) override;
    const std::vector<AICharacter*>* opponentList() override;
};

}  // namespace Tovu
