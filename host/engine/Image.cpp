// PNG encode and decode with libpng's simplified API.
#include <png.h>

#include <cstring>

#include "platform/Image.h"

namespace platform {

namespace {
// Refuse images whose pixels would take more than 256 MB.
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
}  // namespace

// Negative sizes become 0, and the pixels start as transparent black at four bytes each: 2 by 3
// gives 24 bytes.
Texture2D::Texture2D(int w, int h) : width(w < 0 ? 0 : w), height(h < 0 ? 0 : h) {
    pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
}

std::optional<Texture2D> Image::decodePng(const std::vector<std::uint8_t>& bytes) {
    // The length test comes first because the signature check reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        png_image_free(&img);
        return std::nullopt;
    }
    // Set after the header is read, since that step fills in the file's own format. It makes
    // libpng convert to RGBA and gives PNG_IMAGE_SIZE its four bytes per pixel.
    img.format = PNG_FORMAT_RGBA;
    // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and slip under the limit.
    const std::uint64_t count = std::uint64_t(img.width) * img.height;
    if (img.width == 0 || img.height == 0 || count > kMaxPixels) {
        png_image_free(&img);
        return std::nullopt;
    }
    Texture2D tex;
    tex.width = int(img.width);
    tex.height = int(img.height);
    tex.pixels.resize(std::size_t(PNG_IMAGE_SIZE(img)));
    if (!png_image_finish_read(&img, nullptr, tex.pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return std::nullopt;
    }
    png_image_free(&img);
    return tex;
}

// The texture is touched only after a full decode, so a failure keeps its old size and pixels.
bool Image::LoadImage(Texture2D& tex, const std::vector<std::uint8_t>& bytes) {
    auto decoded = decodePng(bytes);
    if (!decoded) return false;
    tex.width = decoded->width;
    tex.height = decoded->height;
    tex.pixels = std::move(decoded->pixels);
    return true;
}

std::vector<std::uint8_t> Image::encodePng(const Texture2D& tex) {
    if (tex.width <= 0 || tex.height <= 0) return {};
    // libpng trusts the given dimensions, so a shorter buffer would be read past its end.
    if (tex.pixels.size() < std::size_t(tex.width) * std::size_t(tex.height) * 4) return {};
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(tex.width);
    img.height = png_uint_32(tex.height);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no output buffer this call only works out the size needed; the second call writes into
    // a buffer of that size.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, tex.pixels.data(), 0, nullptr) || size == 0) {
        png_image_free(&img);
        return {};
    }
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, tex.pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return {};
    }
    png_image_free(&img);
    out.resize(size);
    return out;
}

Sprite Image::CreateSprite(std::shared_ptr<Texture2D> tex, Rect rect, Vector2 pivot) {
    return Sprite{std::move(tex), rect, pivot};
}

}  // namespace platform
