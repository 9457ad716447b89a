// The image loader answering from the download cache: a 100 x 100 icon that is
// already on disk (name, lookup, read, PNG decode, callback).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/DownLoadUtil.h"
#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "platform/Image.h"
#include "platform/Scene.h"

namespace {

using davazi::sdk::DownLoadUtil;
using davazi::sdk::ImageLoader;

void BM_ImageLoaderCacheHit(benchmark::State& state) {
    char tmpl[] = "/tmp/tandrel-imgbench-XXXXXX";
    // mkdtemp writes the real name over the X's, so the path must be a writable array. On failure
    // the function leaves before the engine is started or a file is made.
    if (!::mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    host::Settings s;
    s.dataDir = tmpl;
    host::Engine::reset(s);
    platform::GameObject::Create("ImageLoader")->AddComponent<ImageLoader>();
    host::Engine::step();

    const std::string url = "https://cdn.example.invalid/promo/icons/game_1104_icon.png";
    platform::Texture2D icon(100, 100);
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) icon.pixels[i] = std::uint8_t(i * 31);
    const auto png = platform::Image::encodePng(icon);
    // The folder must exist first, since ofstream creates none and would fail without a word. The
    // stream is a temporary that closes at the end of its statement, so the whole file is written
    // before the first load.
    DownLoadUtil::checkDirecCache();
    std::ofstream(DownLoadUtil::pathCache() + "/" + ImageLoader::url2nameData(url, 1), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    int answered = 0;
    for (auto _ : state) {
        ImageLoader::loadImageTexture(url, 100, 100, [&](std::shared_ptr<platform::Texture2D> t) {
            benchmark::DoNotOptimize(t->pixels.data());
            ++answered;
        });
    }
    // No frame runs inside the loop, so the counts agree only if the callbacks were all called by
    // the loads themselves; one left for a later frame marks the run as failed.
    if (answered != int(state.iterations())) state.SkipWithError("not answered from the cache");
    host::Engine::shutdown();
    // With an error_code, a failed delete does not throw.
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
}
BENCHMARK(BM_ImageLoaderCacheHit);

void BM_ImageLoaderCacheName(benchmark::State& state) {
    const std::string url = "https://cdn.example.invalid/promo/icons/game_1104_icon.png";
    for (auto _ : state) benchmark::DoNotOptimize(ImageLoader::url2nameData(url, 1));
}
BENCHMARK(BM_ImageLoaderCacheName);

}  // namespace
