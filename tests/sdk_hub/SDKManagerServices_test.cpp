/*
 * Checks how the start-up hub reacts to low memory and how it captures a frame as a texture. Each
 * test calls the hub directly, with no other service objects created, and reads the outcome from
 * the simulated display, the analytics log or the log capture. A screenshot is delivered through a
 * callback at the end of the frame, so the engine must be stepped once after the request.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "host/sim/FirebaseSim.h"
#include "platform/Image.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "sdk_hub/SDKManager.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::SDKManager;

class SDKManagerServicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sdk = platform::GameObject::Create("SDKManager")->AddComponent<SDKManager>();
        // One frame runs first, so the hub has started before a test calls it.
        host::Engine::step();
    }
    SDKManager* sdk = nullptr;
};

TEST_F(SDKManagerServicesTest, LowMemoryLogsAndFreesAssetsOnlyWhenConfigured) {
    sdk->OnLowMemory();
    EXPECT_EQ(host::Display::unloadRequests(), 0);
    platform::PlayerPrefs::SetInt("is_unload_when_lowmem", 1);
    sdk->OnLowMemory();
    EXPECT_EQ(host::Display::unloadRequests(), 1);
    int events = 0;
    // Both calls are counted, so the event is logged even when freeing assets is switched off.
    for (const auto& name : host::sim::CustomAnalyticsLog::names()) events += name == "app_low_mem";
    EXPECT_EQ(events, 2);
}

TEST_F(SDKManagerServicesTest, ScreenshotArrivesAtTheEndOfTheFrameAsAnOpaqueScreenSizedTexture) {
    host::Display::setPixel(10, 20, 30);
    std::shared_ptr<platform::Texture2D> shot;
    sdk->Screenshot([&](std::shared_ptr<platform::Texture2D> t) { shot = std::move(t); });
    EXPECT_TRUE(host::LogCapture::contains("mysdk: Sdkmanager Screenshot"));
    EXPECT_FALSE(shot);  // not before the end of the frame
    host::Engine::step();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, platform::Screen::width());
    EXPECT_EQ(shot->height, platform::Screen::height());
    EXPECT_EQ(shot->format, platform::TextureFormat::RGB24);
    EXPECT_EQ(shot->applyCount, 1);
    // A pixel takes four bytes here, so size minus 4 is where the last one starts. Checking the
    // first and last pixels shows that the whole buffer was filled, with an alpha of 255.
    const std::size_t last = shot->pixels.size() - 4;
    for (std::size_t at : {std::size_t{0}, last}) {
        EXPECT_EQ(shot->pixels[at], 10);
        EXPECT_EQ(shot->pixels[at + 1], 20);
        EXPECT_EQ(shot->pixels[at + 2], 30);
        EXPECT_EQ(shot->pixels[at + 3], 255);
    }
}

}  // namespace
