#pragma once
// A course module's template component: its module record and its billboard
// anchors.
#include <vector>

#include "game/core/data/CourseModules.h"
#include "platform/Scene.h"

class ItemMapModel : public platform::Copyable<ItemMapModel> {
public:
    ModuleInfo moduleInfo;
    std::vector<platform::Handle<platform::GameObject>> adsMixGroup;

    // Authoring step: adsMixGroup := every active object under the module (its
    // own included) whose name begins "BillBoard", in hierarchy order.
    void GetIt();

    void remapReferences(const platform::CloneMap& map) override;
};
