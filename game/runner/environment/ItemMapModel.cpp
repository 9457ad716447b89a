#include "game/runner/environment/ItemMapModel.h"

void ItemMapModel::GetIt() {}
void ItemMapModel::remapReferences(const platform::CloneMap& map) {
    for (auto& h : adsMixGroup) h = map.remap(h);
}
