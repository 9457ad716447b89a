#pragma once
// The battle arena's fighters that the world benchmarks share.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/world/NavMesh.h"

namespace worldbench {

// Fighter `i` of `n` on the 40 x 60 arena with its navigation agent (3.5 m/s,
// stopping 1.5 m short): rows of eight, the first half at one end and the
// second half at the other.
inline platform::NavMeshAgent* addFighter(int i, int n) {
    auto* o = platform::GameObject::Create("Fighter" + std::to_string(i));
    o->transform().setPosition({float(i % 8) * 4 - 14, 0, (i < n / 2 ? -20.0f : 20.0f) + float(i / 8)});
    auto* a = o->AddComponent<platform::NavMeshAgent>();
    a->speed = 3.5f;
    a->stoppingDistance = 1.5f;
    return a;
}

// Points the `target` of each fighter's `C` at the fighter half the list on:
// one of the other side.
template <class C>
void setOpponents(const std::vector<platform::GameObject*>& fighters) {
    const std::size_t n = fighters.size();
    for (std::size_t i = 0; i < n; ++i) fighters[i]->GetComponent<C>()->target = fighters[(i + n / 2) % n]->handle();
}

}  // namespace worldbench
