/*
 * Checks the device facts, the recorded services and the random numbers that the platform layer
 * offers, against one fixed block of settings. The fixture supplies that block through settings(),
 * and tests that need a fresh process pass the same block to Engine::reset. Values changed while
 * running, such as reachability or the target frame rate, last until that reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Device.h"
#include "support/Fixture.h"

using platform::Application;
using platform::Random;

namespace {

class DeviceTest : public EngineTest {
protected:
    // Values are chosen to differ from one another, so a mixed-up field shows. The data directory
    // ends in a slash, which persistentDataPath is expected to drop.
    host::Settings settings() override {
        host::Settings s;
        s.deviceId = "dev-42";
        s.screenWidth = 720;
        s.screenHeight = 1280;
        s.dpi = 0;
        s.safeArea = {0, 40, 720, 1200};
        s.systemMemoryMb = 2048;
        s.reachability = platform::NetworkReachability::NotReachable;
        s.appIdentifier = "com.example.game";
        s.appVersion = "2.3.4";
        s.dataDir = "/tmp/tandrel-device-data/";
        s.seed = 99;
        return s;
    }
};

TEST_F(DeviceTest, FactsComeFromTheSettings) {
    EXPECT_EQ(platform::SystemInfo::deviceUniqueIdentifier(), "dev-42");
    EXPECT_EQ(platform::SystemInfo::systemMemorySize(), 2048);
    EXPECT_EQ(platform::Screen::width(), 720);
    EXPECT_EQ(platform::Screen::height(), 1280);
    EXPECT_EQ(platform::Screen::dpi(), 0.0f);
    EXPECT_EQ(platform::Screen::safeArea(), (platform::Rect{0, 40, 720, 1200}));
    EXPECT_EQ(Application::identifier(), "com.example.game");
    EXPECT_EQ(Application::version(), "2.3.4");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/tandrel-device-data");
    EXPECT_EQ(Application::internetReachability(), platform::NetworkReachability::NotReachable);
    // Reachability starts from the settings but can be changed during a run, and the application
    // sees the change at once.
    host::Network::setReachability(platform::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::internetReachability(), platform::NetworkReachability::ReachableViaCarrierDataNetwork);
}

TEST_F(DeviceTest, RecordedServicesStartOverAtReset) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::setTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // Addresses are recorded exactly as given, with spaces and shell characters neither escaped
    // nor cut.
    Application::OpenURL("market://details?id=x; rm -rf /");
    Application::OpenURL("https://example.com/a b");
    EXPECT_EQ(host::Urls::opened(),
              (std::vector<std::string>{"market://details?id=x; rm -rf /", "https://example.com/a b"}));
    EXPECT_TRUE(host::LogCapture::contains("https://example.com/a b"));
    host::Network::setReachability(platform::NetworkReachability::ReachableViaCarrierDataNetwork);

    host::Engine::reset(settings());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_TRUE(host::Urls::opened().empty());
    EXPECT_EQ(Application::internetReachability(), platform::NetworkReachability::NotReachable);
}

TEST_F(DeviceTest, RandomNumbersRepeatForASeedAndStayInTheirBounds) {
    std::vector<int> first;
    // Consumes 50 draws from seed 99; after the reset the generator must start over at the first
    // of them and not go on from the 51st.
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 1000));
    host::Engine::reset(settings());  // the same seed again
    std::vector<int> again;
    for (int i = 0; i < 50; ++i) again.push_back(Random::Range(0, 1000));
    EXPECT_EQ(first, again);
    Random::InitState(5);
    std::vector<int> other;
    for (int i = 0; i < 50; ++i) other.push_back(Random::Range(0, 1000));
    EXPECT_NE(first, other);

    // The upper bound is exclusive for integers, so Range(-3, 3) yields -3 to 2. Both ends must
    // turn up within 2000 draws, which catches a range that is one too narrow.
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        sawMin |= v == -3;
        sawMax |= v == 2;
        // The width of this range does not fit in an int, so a plain max - min would overflow.
        const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(wide, std::numeric_limits<int>::max());
        const float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
        // Here the width exceeds the largest float and would become infinite if it were computed
        // in float.
        const float far = Random::Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        ASSERT_TRUE(std::isfinite(far));
        const float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(1.0f, 1.0f), 1.0f);
}

}  // namespace
