/*
 * Shows entries of a sprite list on a sprite renderer or an interface image, tints renderers, and
 * blinks. Every image change goes through ChangeImage or ChangeImageUI, which check the index
 * against listSprite and report the shown index through changeCallBack. ChangeAll repeats the
 * change on the direct children. The blink has no loop: FadeIn and FadeOut each show one sprite
 * and schedule the other by name.
 */
#include "foundation/ImageChange.h"

#include <fmt/format.h>

#include "platform/Log.h"

namespace davazi::sdk {

namespace {

constexpr float kBlinkSeconds = 0.3f;

void tint(platform::GameObject& obj, const platform::Color& color) {
    if (auto* r = obj.GetComponent<platform::SpriteRenderer>()) r->color = color;
}

}  // namespace

ImageChange::ImageChange() {
    // These names must match the strings passed to Invoke below, since the delayed calls look the
    // methods up by them.
    registerMethod("FadeIn", [this] { FadeIn(); });
    registerMethod("FadeOut", [this] { FadeOut(); });
}

void ImageChange::Awake() {
    if (!tmp)
        if (auto* img = gameObject().GetComponent<platform::ui::Image>()) tmp = img->handle<platform::ui::Image>();
    if (!mSpriteRenderer)
        if (auto* r = gameObject().GetComponent<platform::SpriteRenderer>())
            mSpriteRenderer = r->handle<platform::SpriteRenderer>();
}

void ImageChange::ChangeImage(std::int32_t index) {
    auto* renderer = mSpriteRenderer.get();
    if (!renderer) return;
    // The empty check also protects the size() - 1 below, which would wrap round on an empty list.
    if (index < 0 || listSprite.empty()) {
        platform::Debug::LogWarning(fmt::format("ImageChange '{}': no sprite at index {} (list of {})", name(), index,
                                                listSprite.size()));
        return;
    }
    const auto last = std::int32_t(listSprite.size() - 1);
    // With three sprites, index 7 becomes 2, and the callback is told 2 rather than 7.
    if (index > last) index = last;
    renderer->sprite = listSprite[std::size_t(index)];
    if (changeCallBack) changeCallBack(index);
}

void ImageChange::ChangeImageUI(std::int32_t ind, bool navetiveSize) {
    // Looked up again here, so a call made before Awake, or an image added after it, still works.
    if (!tmp)
        if (auto* img = gameObject().GetComponent<platform::ui::Image>()) tmp = img->handle<platform::ui::Image>();
    auto* image = tmp.get();
    if (!image) return;
    if (ind < 0 || std::size_t(ind) >= listSprite.size()) {
        platform::Debug::LogWarning(
            fmt::format("ImageChange '{}': no sprite at index {} (list of {})", name(), ind, listSprite.size()));
        return;
    }
    const auto& sprite = listSprite[std::size_t(ind)];
    // Leaves before the callback and the resize, so listeners hear nothing about an absent entry.
    if (!sprite) {
        image->setEnabled(false);
        return;
    }
    image->setEnabled(true);
    image->sprite = sprite;
    if (changeCallBack) changeCallBack(ind);
    if (navetiveSize) image->SetNativeSize();
}

void ImageChange::ChangeAll(std::int32_t index, bool UI) {
    auto change = [&](ImageChange& c) {
        if (UI)
            c.ChangeImageUI(index, false);
        else
            c.ChangeImage(index);
    };
    change(*this);
    // A callback may change the hierarchy: walk a copy.
    const auto children = gameObject().children();
    for (auto* child : children)
        if (auto* other = child->GetComponent<ImageChange>()) change(*other);
}

void ImageChange::SetDefautColor() { SetColorAll(platform::Color{1, 1, 1, 1}); }

void ImageChange::SetColorAll(const platform::Color& color) {
    if (auto* r = mSpriteRenderer.get()) r->color = color;
    for (auto* child : gameObject().children()) tint(*child, color);
}

void ImageChange::Fade() { FadeIn(); }

void ImageChange::FadeIn() {
    ChangeImage(1);
    Invoke("FadeOut", kBlinkSeconds);
}

void ImageChange::FadeOut() {
    ChangeImage(0);
    Invoke("FadeIn", kBlinkSeconds);
}

// The sprite on show at that moment stays; index 0 is not restored.
void ImageChange::StopFade() { CancelInvoke(); }

}  // namespace davazi::sdk
