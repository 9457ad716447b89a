#pragma once
// What UI draws: images and texts. Both are raycast targets unless told not to:
// an enabled graphic on an active object under an enabled canvas takes the
// pointer inside its rectangle (see EventSystem.h).
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Scene.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class Canvas;

class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;

    // The RectTransform on the same object, or nullptr.
    RectTransform* rectTransform() const;
    // The nearest enabled canvas on or above, or nullptr.
    Canvas* canvas() const;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<Image>(*this); }
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // The filled share, always within 0..1 (NaN counts as 0).
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);
    // The rectangle takes the sprite's size in pixels (no sprite: unchanged).
    void SetNativeSize();

private:
    float fillAmount_ = 1;
};

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Text : public Graphic {
public:
    std::shared_ptr<Component> clone() const override { return std::make_shared<Text>(*this); }
    std::string text;
    std::string font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool richText = true;
};

}  // namespace platform::ui
