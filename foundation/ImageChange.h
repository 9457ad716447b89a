#pragma once
// Switches the sprite shown by a sprite renderer or an interface image among a
// list, tints sprite renderers, and blinks between the first two sprites.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class ImageChange : public platform::Component {
public:
    // The sprites to switch between, by index; an entry may be absent.
    std::vector<std::shared_ptr<platform::Sprite>> listSprite;
    // Told the index shown; may be empty.
    std::function<void(std::int32_t)> changeCallBack;
    // Taken from the same object at creation when not set.
    platform::Handle<platform::SpriteRenderer> mSpriteRenderer;
    platform::Handle<platform::ui::Image> tmp;

    ImageChange();
    void Awake() override;

    // Shows listSprite[index] on the sprite renderer (only when there is one); an
    // index at or beyond the end shows the last sprite. changeCallBack gets the
    // index shown. A negative index, or an empty list, is logged and ignored.
    void ChangeImage(std::int32_t index);
    // Shows listSprite[ind] on the interface image (taken from the object when not
    // set; none: nothing happens). An absent entry switches the image off and
    // stops there; otherwise the image is switched on, shows the sprite, tells
    // changeCallBack and, with navetiveSize, takes the sprite's pixel size. An
    // index outside the list is logged and ignored.
    void ChangeImageUI(std::int32_t ind, bool navetiveSize = false);
    // The change on this component, then on the ImageChange of every direct child
    // that has one: ChangeImageUI(index, false) with UI, else ChangeImage(index).
    void ChangeAll(std::int32_t index, bool UI = false);
    // Tints this object's sprite renderer and those of its direct children (one
    // without a renderer is skipped): opaque white, or `color`.
    void SetDefautColor();
    void SetColorAll(const platform::Color& color);
    // Blinks: index 1 for 0.3 s, index 0 for 0.3 s, and so on, by the delayed calls
    // "FadeIn" and "FadeOut", until StopFade cancels every pending delayed call of
    // this component.
    void Fade();
    void StopFade();

private:
    void FadeIn();
    void FadeOut();
};

}  // namespace davazi::sdk
