#pragma once
// Health and combat values of one fighter, set on its template.
namespace Tovu {

struct CharacterStats {
    float health = 0;         // maximum
    float currentHealth = 0;  // starts at the maximum
    float damage = 0;         // of one attack, before the weapon's split
    float attackSpeed = 0;    // seconds between attacks
    float attackRange = 0;    // reach in world units

    // Current health back to the maximum.
    void ResetStats() { currentHealth = health; }
    // Current health lowered by `amount` (no clamp: it may go below 0).
    void ModifyHealth(float amount) { currentHealth -= amount; }
    // Current over maximum; may go below 0 (0 for a maximum of 0).
    float GetNormalizeHealth() const { return health != 0 ? currentHealth / health : 0.0f; }
};

}  // namespace Tovu
