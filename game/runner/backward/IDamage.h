#pragma once
// What an arrow hurts on the course: anything that takes a hit.
namespace Tovu {

struct DamageInfo;

class IDamage {
public:
    virtual ~IDamage() = default;
    virtual void TakeDamage(const DamageInfo& damageInfo) = 0;
};

}  // namespace Tovu
