#pragma once
// A sprite drawn in the world: sprite, tint and drawing order as data.
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Scene.h"

namespace platform {

class SpriteRenderer : public Copyable<SpriteRenderer> {
public:
    std::shared_ptr<Sprite> sprite;  // none draws nothing
    Color color;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
};

}  // namespace platform
