#pragma once
// A fighter animator whose arms stretch out to the target and deal the hit
// themselves, half a second after the stretch starts.
#include <string>
#include <vector>

#include "game/core/fighter/AIAnimator.h"

namespace Tovu {

class LongHand : public platform::Copyable<LongHand, AIAnimator> {
public:
    LongHand();
    LongHand(const LongHand& other);

    std::vector<platform::Handle<platform::GameObject>> hand;  // the arms, hidden at rest
    std::string activeSound;                                   // the stretch's clip

    void PlayAttackAnimation() override;
    void DeactiveCharacter() override;
    // The hit, then the arms shrink back and hide.
    void ScaleBack();

    void remapReferences(const platform::CloneMap& map) override;

private:
    void registerScaleBack();
};

}  // namespace Tovu
