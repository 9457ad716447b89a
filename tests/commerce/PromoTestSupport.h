#pragma once
// The fixture of the cross-promotion tests.
#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Scene.h"
#include "sdk_hub/FIRhelper.h"
#include "tests/foundation/DownloadTestSupport.h"

namespace promotest {

// A data folder with the image loader and the Firebase helper live after one
// frame; Firebase is unavailable, so the promotion list is the stored one.
class PromoTest : public dltest::DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        host::sim::Firebase::setDependencyStatus(platform::firebase::DependencyStatus::UnavailableOther, 0);
        loader = platform::GameObject::Create("ImageLoader")->AddComponent<davazi::sdk::ImageLoader>();
        fir = platform::GameObject::Create("FIRhelper")->AddComponent<davazi::sdk::FIRhelper>();
        host::Engine::step();
    }

    davazi::sdk::ImageLoader* loader = nullptr;
    davazi::sdk::FIRhelper* fir = nullptr;
};

}  // namespace promotest
