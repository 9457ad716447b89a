// Feeds arbitrary text to the readers of two stored lists: the run-track
// generator's course text and the audio-ad scheduler's rotation. The first
// byte picks the reader. A course may hold only modules of the container (or
// the start module); a rotation only types of registered adapters, with its
// position inside it. Nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/in_world/AdAudioHelper.h"
#include "ads/in_world/AudiomobAd.h"
#include "ads/in_world/OdeeoAd.h"
#include "game/core/data/GameData.h"
#include "game/core/track/TrackGenerator.h"
#include "host/Host.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace {

const CourseModules& modules() {
    static const CourseModules m = [] {
        Tovu::GameDataResult r = Tovu::GameData::Load();
        if (!r) std::abort();
        return r.data->modules;
    }();
    return m;
}

bool known(const ModuleInfo& m) {
    const auto& c = modules().modulesContainer;
    for (const auto* list : {&c.mapItemJump, &c.mapItemModule, &c.mapItemSpeed, &c.mapItemTurning})
        for (const ModuleInfo& k : *list)
            if (k.name == m.name && k.type == m.type && k.id == m.id) return true;
    return m.name == modules().moduleStart.name;
}

void courseText(const std::string& text) {
    Tovu::TrackGenerator gen(modules());
    gen.addMappFromString(text);
    for (const ModuleInfo& m : gen.currentLevel)
        if (!known(m)) std::abort();
    if (text.size() <= 10 && !gen.currentLevel.empty()) std::abort();
}

void rotationText(const std::string& text) {
    using namespace davazi::sdk;
    host::Engine::reset();
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    platform::GameObject* root = platform::GameObject::Create("AdAudioHelper");
    auto* odeeo = root->AddComponent<OdeeoAd>();
    auto* mob = root->AddComponent<AudiomobAd>();
    mob->typeAdAudio = AdAudioType::Audiomob;
    auto* helper = root->AddComponent<AdAudioHelper>();
    helper->listAdRes = {odeeo->handle<BaseAdAudio>(), mob->handle<BaseAdAudio>()};
    host::Engine::step();
    helper->idxShow = int(text.size());
    helper->initListAdAu(text);
    for (int t : helper->ListTypeAdUse)
        if (t != 0 && t != 1) std::abort();
    if (!helper->ListTypeAdUse.empty() && helper->idxShow >= int(helper->ListTypeAdUse.size())) std::abort();
    AdAudioHelper::show(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) rotationText(text);
    else courseText(text);
    return 0;
}
