#pragma once
// The two theme switches: each time one is enabled it shows the element of the
// current theme index (the stored "count_theme") and hides the others.
#include <vector>

#include "platform/Scene.h"

class ThemeController : public platform::Copyable<ThemeController> {
public:
    std::vector<platform::Handle<platform::GameObject>> themes;  // decor, one per theme
    void OnEnable() override;
    void remapReferences(const platform::CloneMap& map) override;
};

class GateCtrl : public platform::Copyable<GateCtrl> {
public:
    std::vector<platform::Handle<platform::GameObject>> gates;  // gate sets, one per theme
    void OnEnable() override;
    void remapReferences(const platform::CloneMap& map) override;
};
