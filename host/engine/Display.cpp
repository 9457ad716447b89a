// The headless screen: reading it gives a plain colour, and asset freeing is
// only counted.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "host/Host.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/ProcessState.h"
#include "platform/Resources.h"

namespace host {

// The colour of every screen pixel (RGB) and the asset-freeing requests.
std::atomic<std::uint32_t> gPixel{0x000000};
std::atomic<int> gUnloadRequests{0};

void Display::setPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    gPixel.store((std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
}

int Display::unloadRequests() { return gUnloadRequests.load(); }

TANDREL_PROCESS_RESET(resetDisplay) {
    gPixel.store(0);
    gUnloadRequests.store(0);
}

}  // namespace host

namespace platform {

void Image::ReadScreenPixels(Texture2D& tex, Rect source, int destX, int destY) {
    const int sx = static_cast<int>(std::floor(source.x));
    const int sy = static_cast<int>(std::floor(source.y));
    const int sw = static_cast<int>(source.width);
    const int sh = static_cast<int>(source.height);
    const std::uint32_t rgb = host::gPixel.load();
    // Texture rows run from the top; screen coordinates from the bottom.
    for (int y = 0; y < sh; ++y) {
        const int screenY = sy + y;
        const int texY = destY + y;
        if (screenY < 0 || screenY >= Screen::height() || texY < 0 || texY >= tex.height) continue;
        for (int x = 0; x < sw; ++x) {
            const int screenX = sx + x;
            const int texX = destX + x;
            if (screenX < 0 || screenX >= Screen::width() || texX < 0 || texX >= tex.width) continue;
            const std::size_t at = (std::size_t(tex.height - 1 - texY) * std::size_t(tex.width) + std::size_t(texX)) * 4;
            if (at + 3 >= tex.pixels.size()) continue;
            tex.pixels[at] = std::uint8_t(rgb >> 16);
            tex.pixels[at + 1] = std::uint8_t(rgb >> 8);
            tex.pixels[at + 2] = std::uint8_t(rgb);
            tex.pixels[at + 3] = 255;
        }
    }
}

void Resources::UnloadUnusedAssets() { host::gUnloadRequests.fetch_add(1); }

}  // namespace platform
