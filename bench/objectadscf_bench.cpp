// The ads configuration's load from and save to the key-value store, with a
// configuration of realistic size stored (done once per launch and after each
// remote configuration).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "ads/orchestration/ObjectAdsCf.h"
#include "host/Host.h"

namespace {

using davazi::sdk::ObjectAdsCf;

// Call this only after the engine has been reset. It leaves the configuration in the store and
// also returns the object, so the load benchmark can drop the result while the save benchmark
// keeps it.
ObjectAdsCf storedConfiguration() {
    ObjectAdsCf cf("default");
    // Loading comes before the assignments, because a load after them could replace the values set
    // here.
    cf.loadFromPlayerPrefs();
    cf.stepShowBanner = "cir:3,6,0#re:0,10";
    cf.stepShowFull = "cir:3,6,8#re:0,10,20";
    cf.stepShowGift = "cir:3,6#re:0,10";
    cf.stepShowFull2 = "0,3";
    cf.fullIntervalnumover = "1,10,3;10,30,2;30,100,1";
    cf.clIntervalnumover = "1,5,2;5,50,1";
    cf.fullStepLevel = "1;5;cir:6#re:0&6;20;cir:3,6#re:0,10&21;999;cir:3#re:0";
    cf.parSerSpecial(nlohmann::json::parse(
        R"({"type":0,"data":[{"start":0,"end":3,"delta":60000,"full":"cir:0#re:3","gift":"cir:0"},
                             {"start":3,"end":10,"delta":45000,"full":"cir:3,0#re:6"}]})"));
    // The flag goes with the string: true for the full one, false for the cl one.
    cf.parserIntervalnumoverShow(cf.fullIntervalnumover, true);
    cf.parserIntervalnumoverShow(cf.clIntervalnumover, false);
    cf.saveAllConfig();
    return cf;
}

void BM_ObjectAdsCfLoadFromStore(benchmark::State& state) {
    host::Engine::reset();
    storedConfiguration();
    for (auto _ : state) {
        // A new object each pass keeps lists parsed by an earlier load from affecting this one, so
        // its construction is timed too.
        ObjectAdsCf cf("default");
        cf.loadFromPlayerPrefs();
        benchmark::DoNotOptimize(cf.listSpecialShow.data());
    }
    host::Engine::shutdown();
}
BENCHMARK(BM_ObjectAdsCfLoadFromStore);

void BM_ObjectAdsCfSaveToStore(benchmark::State& state) {
    host::Engine::reset();
    ObjectAdsCf cf = storedConfiguration();
    // Nothing changes between passes, so every save writes the same values.
    for (auto _ : state) cf.saveAllConfig();
    host::Engine::shutdown();
}
BENCHMARK(BM_ObjectAdsCfSaveToStore);

}  // namespace
