/*
 * Reads a material's named floats and colours through find rather than operator[], so asking for
 * an unset property inserts nothing and HasProperty still reports it as absent.
 */
#include "platform/world/Material.h"

namespace platform {

Material::Material(std::string n) : name(std::move(n)) { colors_[kColor] = Color{1, 1, 1, 1}; }

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

bool Material::HasProperty(const std::string& property) const {
    return floats_.count(property) != 0 || colors_.count(property) != 0;
}

}  // namespace platform
