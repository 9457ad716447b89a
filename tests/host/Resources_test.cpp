/*
 * Checks how Resources turns paths without an extension into text, textures, sprites and prefab
 * objects, against real files in a temporary assets folder. The first fixture writes the text
 * files before the engine's own SetUp and hands the folder over through settings(); the second
 * builds on it and adds pictures. Registered prefabs and textures are shared state behind static
 * calls, and Engine::reset is expected to drop them. A refusal is told from a plain miss by the
 * captured log, so the tests of refused paths clear it before each path.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "host/LogCapture.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

using platform::Resources;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public EngineTest {
protected:
    // mkdtemp overwrites the X's in place, so the template has to be a writable array and not a
    // pointer to a literal. The folder is filled before the base SetUp, and dir must be set by the
    // time settings() is asked for it.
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
        // A folder with an asset's name: LoadText("folder") must answer nullopt for it, not an
        // empty text.
        fs::create_directories(dir / "folder.txt");
        EngineTest::SetUp();
    }
    // The engine goes down before its assets folder does. With the error_code overload a failed
    // removal is reported in ec instead of thrown.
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
    // The temporary stream closes at the end of the statement, so the text is in the file when put
    // returns. ofstream creates no folders, which is why "sub" is made before "sub/deep.txt".
    void put(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
};

// Pins the lookup: .txt goes before .json for "both", and a file without an extension is found
// too. An empty file gives an empty string, which is a found asset, while a missing one gives
// nullopt.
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
    // Lands beside the assets folder, so "../outside" and "sub/../../outside" lead to a file that
    // exists, and nullopt cannot come from a mere miss.
    put("../outside.txt", "secret");
    for (const char* path : {"../outside", "sub/../../outside", "..", "/etc/hostname", "sub\\deep", ""}) {
        host::LogCapture::clear();
        EXPECT_EQ(Resources::LoadText(path), std::nullopt) << path;
        EXPECT_TRUE(host::LogCapture::contains("refused")) << path;
    }
    // This file is outside dir, so the remove_all in TearDown would leave it behind.
    fs::remove(dir.parent_path() / "outside.txt");
}

TEST_F(ResourcesTest, PrefabsAreBuiltUnderTheirParent) {
    Resources::RegisterPrefab("UI/Popup", [](platform::GameObject* parent) {
        return platform::GameObject::Create("Popup", parent);
    });
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void.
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

    // Both failures give a null pointer and a log line: an unknown name is logged by name, a
    // throwing builder by its exception's message.
    EXPECT_EQ(Resources::Instantiate("UI/Other"), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("UI/Other"));
    EXPECT_EQ(Resources::Instantiate("UI/Broken"), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("no sprite"));

    host::Engine::reset(settings());  // a fresh process knows only what its scene registers
    EXPECT_FALSE(Resources::HasPrefab("UI/Popup"));
}

}  // namespace

namespace {

// A picture folder beside the text assets: a real PNG, a broken one, and a
// folder that only looks like a picture.
class PictureResourcesTest : public ResourcesTest {
protected:
    // The base SetUp runs first because it creates dir. The 4 by 2 texture has four bytes a pixel,
    // so the loop sets bytes 0 and 3 of each of its eight pixels.
    void SetUp() override {
        ResourcesTest::SetUp();
        platform::Texture2D tex(4, 2);
        for (std::size_t i = 0; i < tex.pixels.size(); i += 4) {
            tex.pixels[i] = 200;
            tex.pixels[i + 3] = 255;
        }
        tex.pixels[0] = 7;  // the first pixel differs, to see the orientation
        const auto png = platform::Image::encodePng(tex);
        fs::create_directories(dir / "pics");
        // Binary mode keeps the bytes untranslated, and write takes a length because PNG data
        // contains zero bytes.
        std::ofstream(dir / "pics/red.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                  std::streamsize(png.size()));
        put("pics/broken.png", "not a png at all");
        fs::create_directories(dir / "pics/folder.png");
    }
};

TEST_F(PictureResourcesTest, PicturesLoadAsTexturesAndSprites) {
    auto tex = Resources::LoadTexture("pics/red");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width, 4);
    EXPECT_EQ(tex->height, 2);
    // 4 * 2 pixels of 4 bytes make 32. The second pixel starts at index 4, and its last byte is
    // index 7.
    ASSERT_EQ(tex->pixels.size(), 32u);
    EXPECT_EQ(tex->pixels[0], 7);
    EXPECT_EQ(tex->pixels[4], 200);
    EXPECT_EQ(tex->pixels[7], 255);
    // Each load is a texture of its own.
    auto again = Resources::LoadTexture("pics/red");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, tex);
    // Changing one copy and reading the other shows that the two loads share no pixel buffer,
    // beyond being different pointers.
    again->pixels[0] = 1;
    EXPECT_EQ(tex->pixels[0], 7);

    auto sprite = Resources::LoadSprite("pics/red");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->pixels[0], 7);
    // The sprite covers the whole 4 by 2 picture, and its pivot is the middle in pixels: 4 / 2 = 2
    // and 2 / 2 = 1.
    EXPECT_EQ(sprite->rect, (platform::Rect{0, 0, 4, 2}));
    EXPECT_EQ(sprite->pivot, (platform::Vector2{2, 1}));
}

TEST_F(PictureResourcesTest, MissingOrUnreadablePicturesAreNone) {
    // "plain" exists as text only, and "pics/red.png" already carries its extension, which a
    // resource path must leave out.
    for (const char* path : {"pics/missing", "pics/folder", "plain", "pics/red.png", "pics"}) {
        EXPECT_EQ(Resources::LoadTexture(path), nullptr) << path;
        EXPECT_EQ(Resources::LoadSprite(path), nullptr) << path;
    }
    host::LogCapture::clear();
    EXPECT_EQ(Resources::LoadTexture("pics/broken"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("pics/broken"), nullptr);
    EXPECT_TRUE(host::LogCapture::contains("pics/broken"));
}

TEST_F(PictureResourcesTest, PicturePathsLeavingTheAssetsFolderAreRefused) {
    // A valid PNG is copied out, so a load that followed the path would succeed. Its name is built
    // from the unique folder name, which keeps it apart from other runs' files.
    fs::copy_file(dir / "pics/red.png", dir.parent_path() / (dir.filename().string() + "-outside.png"));
    const std::string outside = "../" + dir.filename().string() + "-outside";
    for (const std::string& path : {outside, "pics/../../" + dir.filename().string() + "-outside",
                                    std::string("/tmp/x"), std::string("pics\\red"), std::string("")}) {
        host::LogCapture::clear();
        EXPECT_EQ(Resources::LoadTexture(path), nullptr) << path;
        EXPECT_TRUE(host::LogCapture::contains("refused")) << path;
        EXPECT_EQ(Resources::LoadSprite(path), nullptr) << path;
    }
    fs::remove(dir.parent_path() / (dir.filename().string() + "-outside.png"));
}

TEST_F(PictureResourcesTest, RegisteredTexturesWinUntilRemovedOrReset) {
    // The 6 by 3 size differs from the file's 4 by 2, so the width tells which source answered. A
    // registered texture comes back as the same object, unlike one loaded from a file.
    auto mine = std::make_shared<platform::Texture2D>(6, 3);
    Resources::RegisterTexture("pics/red", mine);
    Resources::RegisterTexture("pics/only-in-memory", mine);
    EXPECT_EQ(Resources::LoadTexture("pics/red"), mine);
    EXPECT_EQ(Resources::LoadTexture("pics/only-in-memory"), mine);
    auto sprite = Resources::LoadSprite("pics/only-in-memory");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, mine);
    EXPECT_EQ(sprite->rect, (platform::Rect{0, 0, 6, 3}));

    Resources::RegisterTexture("pics/red", nullptr);  // the file is seen again
    auto fromFile = Resources::LoadTexture("pics/red");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->width, 4);

    host::Engine::reset(settings());
    // No file stands behind this name, so a null result shows that the reset dropped the
    // registration.
    EXPECT_EQ(Resources::LoadTexture("pics/only-in-memory"), nullptr);
}

}  // namespace
