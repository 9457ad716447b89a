// Promotion queries over a list of 100 games with a large click memory (each
// query decodes the stored list and tests every game against the memory), and
// the parse of a product table of 50 countries (once per launch).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "commerce/InappUtil.h"
#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"

namespace {

using davazi::sdk::FIRhelper;
using platform::PlayerPrefs;

// 100 games and 2000 clicks on the first 90 of them (each "pkg,ms" entry).
FIRhelper* promotionScene() {
    // The benchmark library may call a function several times with growing iteration counts, so
    // the scene is rebuilt from a reset engine and every run starts from the same stored data.
    host::Engine::reset();
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    host::sim::Firebase::setDependencyStatus(platform::firebase::DependencyStatus::UnavailableOther, 0);
    auto* fir = platform::GameObject::Create("FIRhelper")->AddComponent<FIRhelper>();
    host::Engine::step();
    nlohmann::ordered_json doc;
    doc["games"] = nlohmann::ordered_json::array();
    for (int i = 0; i < 100; ++i) {
        // The closing x keeps one package name from being the start of another: com.maker.game1
        // would be a prefix of com.maker.game10, but com.maker.game1x is not one of
        // com.maker.game10x.
        const std::string pkg = "com.maker.game" + std::to_string(i) + "x";
        doc["games"].push_back({{"name", "Game " + std::to_string(i)},
                                {"pkg", pkg},
                                {"appid", "id" + std::to_string(1000 + i)},
                                {"icon", "https://cdn.maker.test/icons/" + pkg + "/0.png,https://cdn.maker.test/icons/" +
                                             pkg + "/1.png"},
                                {"link", ""},
                                {"des", "A game of the maker's, number " + std::to_string(i)}});
    }
    // Stored only after the helper's first frame, which is early enough because each query reads
    // the list from the preferences again.
    PlayerPrefs::SetString("cf_game_promo", doc.dump());
    std::string clicks;
    // Clicks go round games 0 to 89, so of the 2000 entries games 0 to 19 get 23 each and games 20
    // to 89 get 22, while games 90 to 99 have none. Times fall by 1 ms per entry, newest first,
    // and each entry brings its own leading separator, as in ;com.maker.game0x,1736935200000.
    for (int i = 0; i < 2000; ++i)
        clicks += ";com.maker.game" + std::to_string(i % 90) + "x," + std::to_string(1736935200000LL - i);
    PlayerPrefs::SetString("mem_game_promo_click", clicks);
    return fir;
}

void BM_PromotionChooseAgain(benchmark::State& state) {
    FIRhelper* fir = promotionScene();
    for (auto _ : state) benchmark::DoNotOptimize(fir->nextGamePromo());
    host::Engine::shutdown();
}
BENCHMARK(BM_PromotionChooseAgain)->Unit(benchmark::kMicrosecond);

void BM_PromotionListOfThree(benchmark::State& state) {
    FIRhelper* fir = promotionScene();
    for (auto _ : state) benchmark::DoNotOptimize(fir->getListGamePromo(3));
    host::Engine::shutdown();
}
BENCHMARK(BM_PromotionListOfThree)->Unit(benchmark::kMicrosecond);

void BM_PromotionGameWithCachedIcon(benchmark::State& state) {
    FIRhelper* fir = promotionScene();  // no icon cached: every game is looked up twice
    for (auto _ : state) benchmark::DoNotOptimize(fir->getGameHasIcon());
    host::Engine::shutdown();
}
BENCHMARK(BM_PromotionGameWithCachedIcon)->Unit(benchmark::kMicrosecond);

// 50 countries of 10 products each: two subscriptions, five consumables, three others.
std::string table50() {
    nlohmann::ordered_json doc;
    for (int c = 0; c < 50; ++c) {
        // The code is c written as two base-26 letters: 1 gives ab, 26 gives ba and 49 gives bx.
        // No two are equal, so no country overwrites another, and aa stays unused because 0 is the
        // default table.
        const std::string code = c == 0 ? "default" : std::string{char('a' + c / 26), char('a' + c % 26)};
        nlohmann::ordered_json country;
        for (const char* kind : {"sub", "consum", "non_consum"}) {
            const int n = std::string(kind) == "sub" ? 2 : std::string(kind) == "consum" ? 5 : 3;
            for (int i = 0; i < n; ++i) {
                const std::string id = std::string(kind) + std::to_string(i);
                // The first push_back turns the null value of a new key into an array. A braced
                // list made up of pairs that start with a string becomes a JSON object, and so
                // does the nested receiver.
                country[kind].push_back({{"id", id},
                                         {"pkg", "com.velmora.tandrel." + id},
                                         {"price", std::to_string(i + 1) + ".99 " + code},
                                         {"vip", i + 1},
                                         {"period", 7},
                                         {"mem_price", 0},
                                         {"receiver", {{"removeads", i % 2}, {"money", "coin:1000,gem:20"},
                                                       {"items", "spin:1"}, {"equipments", "sword:1#2#3"}}}});
            }
        }
        doc[code] = country;
    }
    return doc.dump();
}

void BM_ProductTableOf50Countries(benchmark::State& state) {
    host::Engine::reset();
    const std::string text = table50();
    for (auto _ : state) {
        // A new table per pass makes every parse fill an empty one; freeing it is part of the
        // measured time, building the text is not.
        davazi::sdk::InappCountries all;
        davazi::sdk::InappUtil::parserDataSkus(text, all);
        benchmark::DoNotOptimize(all.size());
    }
    // Widened to 64 bits before multiplying; the total lets the report show bytes parsed per
    // second.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    host::Engine::shutdown();
}
BENCHMARK(BM_ProductTableOf50Countries)->Unit(benchmark::kMicrosecond);

}  // namespace
