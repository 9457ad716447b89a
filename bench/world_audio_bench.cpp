// The recorded sound and effects on the frame path: a frame with N sources
// sounding (a looping track and a one-shot each), a frame with N looping
// particle systems, and the sound manager's one-shots: N asked for in every
// frame (a stress far above a battle), and a battle's share of sound (N
// fighters, each hitting twice a second, half of the hits heard).
#include <benchmark/benchmark.h>

#include <string>

#include "game/core/audio/AudioManager.h"
#include "host/Host.h"
#include "platform/Scene.h"
#include "platform/world/AudioSource.h"
#include "platform/world/ParticleSystem.h"

namespace {

using platform::AudioClip;
using platform::AudioSource;
using platform::GameObject;

void BM_WorldAudioSourcesFrame(benchmark::State& state) {
    host::Engine::reset();
    auto track = AudioClip::make("track", 1e6f);
    auto hit = AudioClip::make("hit", 0.3f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = GameObject::Create("Source" + std::to_string(i))->AddComponent<AudioSource>();
        s->clip = track;
        s->loop = true;
        sources.push_back(s);
    }
    host::Engine::runFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // A new one-shot on every source every 10 frames, each lasting 18 frames.
        if (++frame % 10 == 0)
            for (auto* s : sources) s->PlayOneShot(hit, 0.5f);
        host::Engine::step();
    }
    state.SetComplexityN(state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_WorldAudioSourcesFrame)->RangeMultiplier(4)->Range(8, 512)->Complexity();

void BM_WorldParticlesFrame(benchmark::State& state) {
    host::Engine::reset();
    for (int i = 0; i < state.range(0); ++i) {
        auto* fx = GameObject::Create("FX" + std::to_string(i))->AddComponent<platform::ParticleSystem>();
        fx->main.duration = 0.5f;
    }
    host::Engine::runFrames(2);
    for (auto _ : state) host::Engine::step();
    state.SetComplexityN(state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_WorldParticlesFrame)->RangeMultiplier(4)->Range(8, 512)->Complexity();

// An empty frame, the base the two above add to.
void BM_WorldEmptyFrame(benchmark::State& state) {
    host::Engine::reset();
    host::Engine::runFrames(2);
    for (auto _ : state) host::Engine::step();
    host::Engine::shutdown();
}
BENCHMARK(BM_WorldEmptyFrame);

// The manager of a battle scene, its sources and clips.
AudioManager* buildSoundManager() {
    GameObject* obj = GameObject::Create("AudioManager");
    auto* am = obj->AddComponent<AudioManager>();
    auto* music = GameObject::Create("Music", obj)->AddComponent<AudioSource>();
    auto* sound = GameObject::Create("Sound", obj)->AddComponent<AudioSource>();
    am->musicSource = music->handle<AudioSource>();
    am->soundSource = sound->handle<AudioSource>();
    for (const char* n : {"music_menu", "music_battle"}) am->musics.push_back(AudioClip::make(n, 60));
    for (const char* n : {"Ready", "Fight", "WinBattle", "LoseBattle", "collect_chess", "upgrade_chess", "coin_add",
                          "button_click", "impact"})
        am->soundsFX.push_back(AudioClip::make(n, 0.4f));
    return am;
}

void BM_WorldOneShotsEveryFrame(benchmark::State& state) {
    host::Engine::reset();
    auto* am = buildSoundManager();
    auto swing = AudioClip::make("swing", 0.25f);
    host::Engine::runFrames(2);
    am->Play("music_battle", true);
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            if (i % 2)
                am->PlayOneShot(swing, 1, 0);
            else
                am->PlayOneShot("impact", 0.5f, 0);
        }
        host::Engine::step();
    }
    state.SetComplexityN(state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_WorldOneShotsEveryFrame)->Arg(8)->Arg(32)->Arg(128)->Complexity();

void BM_WorldBattleSound(benchmark::State& state) {
    host::Engine::reset();
    auto* am = buildSoundManager();
    auto swing = AudioClip::make("swing", 0.25f);
    host::Engine::runFrames(2);
    am->Play("music_battle", true);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < state.range(0); ++i)
            if ((frame + i) % 30 == 0) am->PlayOneShot(i % 2 ? swing : nullptr, 1, 0);
        host::Engine::step();
    }
    state.SetComplexityN(state.range(0));
    host::Engine::shutdown();
}
BENCHMARK(BM_WorldBattleSound)->Arg(8)->Arg(32)->Arg(128)->Complexity();

}  // namespace
