/*
 * Gathers the billboard anchors below a module by a depth-first walk that visits a parent before
 * its children.
 */
#include "game/runner/environment/ItemMapModel.h"

namespace {
void collectBillboards(platform::GameObject& o, std::vector<platform::Handle<platform::GameObject>>& out) {
    // An inactive object ends its whole branch, so nothing below it is collected.
    if (!o.activeInHierarchy()) return;
    if (o.name().rfind("BillBoard", 0) == 0) out.push_back(o.handle());
    for (platform::GameObject* child : o.children()) collectBillboards(*child, out);
}
}  // namespace

void ItemMapModel::GetIt() {
    adsMixGroup.clear();
    collectBillboards(gameObject(), adsMixGroup);
}

void ItemMapModel::remapReferences(const platform::CloneMap& map) {
    for (auto& h : adsMixGroup) h = map.remap(h);
}
