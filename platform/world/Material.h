#pragma once
// What a renderer draws with: a name and named float and colour properties
// ("_intesity", "_Color", ...). Nothing is drawn; the values are what tests and
// tweens read and write. Materials are shared by pointer: every renderer that
// holds one sees a change to it (Renderer::material gives a renderer its own
// copy).
#include <map>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Math.h"

namespace platform {

class Material {
public:
    explicit Material(std::string name = {});

    std::string name;
    // The main texture, "_MainTex" (none on a new material).
    std::shared_ptr<Texture2D> mainTexture;

    // The main colour, "_Color" (white on a new material).
    Color color() const { return GetColor(kColor); }
    void setColor(const Color& c) { SetColor(kColor, c); }

    // A property not set reads as 0 (a colour as (0, 0, 0, 0)).
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    float GetFloat(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value) { colors_[property] = value; }
    Color GetColor(const std::string& property) const;
    // The material has a float or colour of that name.
    bool HasProperty(const std::string& property) const;

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }

    static inline const std::string kColor = "_Color";

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
};

}  // namespace platform
