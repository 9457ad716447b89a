/*
 * Holds a renderer's material slots and swaps a slot's shared material for a private copy on first
 * request. The setters change slots_ alone; ownCopy later sees that a slot no longer matches own_
 * and copies again.
 */
#include "platform/world/Renderer.h"

namespace platform {

// own_ stays empty, so even the original's private copy counts as shared here and is copied again
// on request.
Renderer::Renderer(const Renderer& other) : Copyable<Renderer>(other), slots_(other.slots_) {}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return slots_.empty() ? nullptr : slots_.front(); }

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (slots_.empty())
        slots_.push_back(std::move(m));
    else
        slots_.front() = std::move(m);
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) { slots_ = std::move(ms); }

std::shared_ptr<Material> Renderer::ownCopy(std::size_t slot) {
    if (own_.size() < slots_.size()) own_.resize(slots_.size());
    auto& m = slots_[slot];
    // An expired entry locks to null, so the test on m keeps an empty slot from matching it.
    if (m && m == own_[slot].lock()) return m;
    auto copy = m ? std::make_shared<Material>(*m) : std::make_shared<Material>();
    copy->name = (m ? m->name : std::string("Default-Material")) + " (Instance)";
    m = copy;
    own_[slot] = copy;
    return copy;
}

std::shared_ptr<Material> Renderer::material() {
    if (slots_.empty()) slots_.push_back(nullptr);
    return ownCopy(0);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    std::vector<std::shared_ptr<Material>> out;
    for (std::size_t i = 0; i < slots_.size(); ++i) out.push_back(ownCopy(i));
    return out;
}

}  // namespace platform
