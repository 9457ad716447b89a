#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/LogCapture.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

using platform::Resources;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tandrel-assets-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "sub");
        put("plain.txt", "from txt");
        put("both.txt", "txt wins");
        put("both.json", "{}");
        put("config.json", "{\"a\":1}");
        put("bare", "no extension");
        put("sub/deep.txt", "nested");
        put("empty.txt", "");
        fs::create_directories(dir / "folder.txt");
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    host::Settings settings() override {
        host::Settings s;
        s.assetsDir = dir.string();
        return s;
    }
    void put(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
};

TEST_F(ResourcesTest, TextAssetsAreFoundByPathWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("plain"), "from txt");
    EXPECT_EQ(Resources::LoadText("both"), "txt wins");
    EXPECT_EQ(Resources::LoadText("config"), "{\"a\":1}");
    EXPECT_EQ(Resources::LoadText("bare"), "no extension");
    EXPECT_EQ(Resources::LoadText("sub/deep"), "nested");
    EXPECT_EQ(Resources::LoadText("empty"), "");
    EXPECT_EQ(Resources::LoadText("missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("folder"), std::nullopt);
}

TEST_F(ResourcesTest, PathsLeavingTheAssetsFolderAreRefused) {
    put("../outside.txt", "secret");
    for (const char* path : {"../outside", "sub/../../outside", "..", "/etc/hostname", "sub\\deep", ""}) {
        host::LogCapture::clear();
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
        EXPECT_TRUE(host::LogCapture::contains("refused")) << path;
    }
    fs::remove(dir.parent_path() / "outside.txt");
}

TEST_F(ResourcesTest, PrefabsAreBuiltUnderTheirParent) {
    Resources::RegisterPrefab("UI/Popup", [](platform::GameObject* parent) {
        return platform::GameObject::Create("Popup", parent);
    });
    Resources::RegisterPrefab("UI/Broken", [](platform::GameObject*) -> platform::GameObject* {
        throw std::runtime_error("no sprite");
    });
    EXPECT_TRUE(Resources::HasPrefab("UI/Popup"));
    EXPECT_FALSE(Resources::HasPrefab("UI/Other"));

    auto* canvas = platform::GameObject::Create("Canvas");
    auto* popup = Resources::Instantiate("UI/Popup", canvas);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), canvas);
    EXPECT_EQ(popup->name(), "Popup");

    EXPECT_EQ(Resources::Instantiate("UI/Other"), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("UI/Other"));
    EXPECT_EQ(Resources::Instantiate("UI/Broken"), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("no sprite"));

    host::Engine::reset(settings());  // registrations are made once per process
    EXPECT_TRUE(Resources::HasPrefab("UI/Popup"));
}

}  // namespace
