#pragma once
// Images: an RGBA texture, a sprite over a region of one, and PNG encode and
// decode.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };
// The channels a texture keeps: RGB24 textures hold opaque pixels.
enum class TextureFormat { RGBA32 = 0, RGB24 = 1 };

struct Texture2D {
    int width = 0;
    int height = 0;
    // width * height RGBA8 pixels, row by row from the top.
    std::vector<std::uint8_t> pixels;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    TextureFormat format = TextureFormat::RGBA32;
    // Number of times Apply() was called (the engine uploads then).
    int applyCount = 0;
    std::string name;

    Texture2D() = default;
    // A w x h texture of transparent black pixels (sizes below 0 count as 0).
    Texture2D(int w, int h);
    void Apply() { ++applyCount; }
};

// A drawable region of a texture.
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;       // in pixels
    Vector2 pivot;   // in pixels from the region's lower-left corner
};

struct Image {
    // Decodes PNG bytes; none when they are not a readable PNG.
    static std::optional<Texture2D> decodePng(const std::vector<std::uint8_t>& bytes);
    // Decodes `bytes` into `tex` (replacing its size and pixels); false and `tex`
    // unchanged when they are not a readable image.
    static bool LoadImage(Texture2D& tex, const std::vector<std::uint8_t>& bytes);
    // PNG bytes of the texture (8-bit RGBA); empty for an empty texture.
    static std::vector<std::uint8_t> encodePng(const Texture2D& tex);
    // Copies the screen's pixels in `source` (pixels, from the lower-left corner)
    // into `tex` at (destX, destY); the part outside the screen or the texture is
    // skipped. Call it at the end of a frame.
    static void ReadScreenPixels(Texture2D& tex, Rect source, int destX, int destY);
    // A sprite over `rect` of `tex` with the given pivot.
    static Sprite CreateSprite(std::shared_ptr<Texture2D> tex, Rect rect, Vector2 pivot);
};

}  // namespace platform
