/*
 * Two components with the same behaviour for different lists: on being enabled, both pass their
 * elements to one helper that compares indices with the stored theme.
 */
#include "game/runner/environment/ThemeController.h"

#include "foundation/PlayerPrefsUtil.h"

namespace {
// Shows the element of the current theme and hides the others.
void showTheme(const std::vector<platform::Handle<platform::GameObject>>& elements) {
    const int theme = davazi::sdk::PlayerPrefsUtil::countTheme();
    // A theme index outside the list matches no element, so all of them end up hidden.
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (platform::GameObject* o = elements[i].get()) o->SetActive(int(i) == theme);
}
}  // namespace

void ThemeController::OnEnable() { showTheme(themes); }
void ThemeController::remapReferences(const platform::CloneMap& map) {
    for (auto& h : themes) h = map.remap(h);
}

void GateCtrl::OnEnable() { showTheme(gates); }
void GateCtrl::remapReferences(const platform::CloneMap& map) {
    for (auto& h : gates) h = map.remap(h);
}
