/*
 * Tests how ImageLoader turns an address into a cache file name, and how it downloads, caches,
 * queues and answers images. The name tests call the static naming function directly, while the
 * rest run on a fixture with a data folder, a local server and one registered loader. A request is
 * answered at once from the cache file if there is one, otherwise it goes through a download that
 * also fills the cache. Requests made while the loader is busy wait in listLoad. Downloads need
 * engine frames to finish, so these tests run the engine until a callback has set a local
 * variable.
 */
#include "foundation/ImageLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/DownLoadUtil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Image.h"
#include "support/StackDepth.h"
#include "tests/foundation/DownloadTestSupport.h"

using davazi::sdk::DownLoadUtil;
using davazi::sdk::ImageLoader;
using namespace dltest;

namespace {

// One row of the table below. typeData matters only when the address has no usable extension of
// its own: 0 gives .txt, 1 gives .jpg, and the other values used here, 2 and 7, give .dat.
struct NameCase {
    std::string url;
    int typeData;
    std::string name;
};

TEST(ImageLoaderName, CacheNamesFollowTheAddress) {
    const std::vector<NameCase> cases = {
        {"abc.png", 1, "YWJj.png"},
        {"abc", 1, "YWJj.jpg"},
        {"???", 0, "Pz8_.txt"},
        {">>>", 0, "Pj4+.txt"},  // "+" stays
        {"data.backup", 2, "ZGF0YS5iYWNrdXA=.dat"},
        {"file.c", 0, "ZmlsZS5j.txt"},
        {"ab.jpeg", 1, "YWI=.jpeg"},
        {"ab", 0, "YWI=.txt"},
        {"u", 7, "dQ==.dat"},
        {"a.PNG", 1, "YQ==.PNG"},
        {"a.tar.gz", 2, "YS50YXI=.gz"},
        {"a.b.c.webp", 1, "YS5iLmM=.webp"},
        {"\xC3\xA9.png", 1, "w6k=.png"},
        {"", 0, ".txt"},
        // Only letters and digits make an extension: anything else would reach
        // the file system as part of the name (a "/" even as a folder).
        {"x.a/b", 1, "eC5hL2I=.jpg"},
        {"p?q=a.b&c", 2, "cD9xPWEuYiZj.dat"},
        {"a..", 0, "YS4u.txt"},
        {"http://h/i.php?id=3", 1, "aHR0cDovL2gvaS5waHA_aWQ9Mw==.jpg"},
    };
    for (const auto& c : cases) {
        const std::string name = ImageLoader::url2nameData(c.url, c.typeData);
        EXPECT_EQ(name, c.name) << c.url << " / " << c.typeData;
        // A "/" in the name would make the file system look for a folder, so its absence is
        // checked for each case apart from the exact name.
        EXPECT_EQ(name.find('/'), std::string::npos) << c.url;
    }
}

TEST(ImageLoaderName, NamesTooLongForTheFileSystemAreHashed) {
    // Base64 of 186 bytes is 248 characters: with ".gz" the name has 251 bytes
    // and stays; with ".png" it would pass what leaves room for ".tmp" in 255.
    const std::string base(186, 'a');
    // 248 characters of Base64 and the 3 of ".gz" make 251, the longest name that is not hashed.
    EXPECT_EQ(ImageLoader::url2nameData(base + ".gz", 1).size(), 251u);
    EXPECT_EQ(ImageLoader::url2nameData(base + ".gz", 1).substr(0, 4), "YWFh");

    const std::string longUrl = "http://127.0.0.1/" + std::string(300, 'a') + ".png";
    // The hash is part of the cache's format: files written by an earlier run
    // must still be found.
    EXPECT_EQ(ImageLoader::url2nameData(longUrl, 1), "fnv-d8dc7657e8957d80.png");
    EXPECT_EQ(ImageLoader::url2nameData(base + ".png", 1).substr(0, 4), "fnv-");
    // The two addresses share their first 186 bytes, so the names can differ only if the hash
    // covers the whole address and not just its start.
    EXPECT_NE(ImageLoader::url2nameData(base + ".png", 1), ImageLoader::url2nameData(base + "b.png", 1));
    // Without an extension of its own the type's default follows the hash.
    EXPECT_EQ(ImageLoader::url2nameData(std::string(400, 'q'), 0).substr(20), ".txt");
    // A hashed name starts with 20 characters, "fnv-" and 16 hexadecimal digits, so substr(20) is
    // the extension alone.
    EXPECT_EQ(ImageLoader::url2nameData(std::string(400, 'q'), 2).substr(20), ".dat");
}

class ImageLoaderTest : public DataDirTest {
protected:
    // One frame runs before Instance is checked, and the log is cleared last, so a test that
    // searches the log sees only what it caused itself.
    void SetUp() override {
        DataDirTest::SetUp();
        obj = platform::GameObject::Create("ImageLoader");
        loader = obj->AddComponent<ImageLoader>();
        host::Engine::step();
        ASSERT_EQ(ImageLoader::Instance, loader);
        host::LogCapture::clear();
    }

    // Must use the same type as the loader's image requests, here 1. With another type an address
    // without an extension would map to a different file.
    fs::path cacheFile(const std::string& url) const { return cacheDir() / ImageLoader::url2nameData(url, 1); }
    // The folder is made first because a fresh data folder need not have a cache folder yet. The
    // bytes are written as given, which lets a test plant a file that is no image.
    void putInCache(const std::string& url, const std::string& bytes) {
        fs::create_directories(cacheDir());
        writeFile(cacheFile(url), bytes);
    }
    // Runs frames until done() holds or the limit of 10.0 is reached, and returns false in the
    // second case. Callers assert on the result before they use what the callback stored.
    bool waitFor(const std::function<bool()>& done) { return host::Engine::runUntil(done, 10.0); }

    LocalServer server;
    // Both are plain pointers to engine objects. Once a test destroys obj, neither may be used
    // again, and only the static functions of ImageLoader remain callable.
    platform::GameObject* obj = nullptr;
    ImageLoader* loader = nullptr;
};

TEST_F(ImageLoaderTest, DownloadAnswersTheTextureAndFillsTheCache) {
    server.on("/icon.png", {200, pngBytes(5, 3), "image/png"});
    const std::string url = server.url("/icon.png");
    std::shared_ptr<platform::Texture2D> got;
    int calls = 0;
    ImageLoader::loadImageTexture(url, 100, 100, [&](std::shared_ptr<platform::Texture2D> t) {
        got = std::move(t);
        ++calls;
    });
    // The flag is set before the call returns, without any frame having run.
    EXPECT_TRUE(loader->isloading);
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(loader->isloading);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 5);
    EXPECT_EQ(got->height, 3);
    // Byte offset (1 * 5 + 4) * 4 = 36 is the pixel in column 4 of row 1, at four bytes a pixel.
    // The expected values repeat the position: the first channel holds the column, 4, and the
    // second the row, 1.
    EXPECT_EQ(got->pixels[(1 * 5 + 4) * 4 + 0], 4);
    EXPECT_EQ(got->pixels[(1 * 5 + 4) * 4 + 1], 1);

    // The cache holds the image as PNG under the address's name, written whole.
    ASSERT_TRUE(fs::exists(cacheFile(url)));
    const std::string saved = readFile(cacheFile(url));
    auto decoded = platform::Image::decodePng(std::vector<std::uint8_t>(saved.begin(), saved.end()));
    ASSERT_TRUE(decoded);
    // The cached picture must decode to the pixels that were answered, so a later answer from the
    // cache looks the same as this one.
    EXPECT_EQ(decoded->pixels, got->pixels);
    EXPECT_EQ(got->filterMode, platform::FilterMode::Point);
    EXPECT_EQ(got->wrapMode, platform::TextureWrapMode::Clamp);
    // No temporary file may be left behind once the image has its final name.
    EXPECT_EQ(temporaries(dir), 0);
}

// The size passed in, 1 x 1, has no effect on a picture that decodes: the rectangle is the 6 x 4
// of the downloaded image.
TEST_F(ImageLoaderTest, SpriteCoversTheWholeTextureFromTheOrigin) {
    server.on("/s.png", {200, pngBytes(6, 4), "image/png"});
    std::shared_ptr<platform::Sprite> sprite;
    ImageLoader::LoadImageSprite(server.url("/s.png"), 1, 1, [&](std::shared_ptr<platform::Sprite> s) { sprite = s; });
    ASSERT_TRUE(waitFor([&] { return sprite != nullptr; }));
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->rect, (platform::Rect{0, 0, 6, 4}));
    EXPECT_EQ(sprite->pivot, (platform::Vector2{0, 0}));
    // A null texture gives a null sprite, so a caller can pass on a missing texture without
    // checking it first.
    EXPECT_EQ(ImageLoader::CreateSprite(nullptr), nullptr);
}

// A cache hit is answered inside the call itself. A caller must therefore have everything its
// callback uses ready before it makes the request.
TEST_F(ImageLoaderTest, CachedImageIsAnsweredBeforeTheCallReturnsWithoutARequest) {
    const std::string url = server.url("/cached.png");
    putInCache(url, pngBytes(8, 2));
    std::shared_ptr<platform::Texture2D> tex;
    std::shared_ptr<platform::Sprite> sprite;
    ImageLoader::loadImageTexture(url, 100, 100, [&](std::shared_ptr<platform::Texture2D> t) { tex = t; });
    ASSERT_TRUE(tex);  // already answered
    EXPECT_EQ(tex->width, 8);  // the image's own size wins over 100 x 100
    EXPECT_EQ(tex->height, 2);
    ImageLoader::LoadImageSprite(url, 100, 100, [&](std::shared_ptr<platform::Sprite> s) { sprite = s; });
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect, (platform::Rect{0, 0, 8, 2}));
    EXPECT_FALSE(loader->isloading);
    // These frames give a request that was wrongly started in the background time to reach the
    // server before the count is read.
    host::Engine::runFrames(5);
    EXPECT_EQ(server.requests().size(), 0u);
}

// The size passed by the caller matters here: 4 x 3 becomes the size of the blank texture. The
// unreadable file still counts as a cache hit, so no download is made and the bytes on disk stay
// as they were.
TEST_F(ImageLoaderTest, CorruptCacheFileGivesABlankTextureAndStaysOnDisk) {
    const std::string url = server.url("/broken.png");
    putInCache(url, "not a png at all");
    std::shared_ptr<platform::Texture2D> tex;
    ImageLoader::loadImageTexture(url, 4, 3, [&](std::shared_ptr<platform::Texture2D> t) { tex = t; });
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 4);
    EXPECT_EQ(tex->height, 3);
    EXPECT_EQ(readFile(cacheFile(url)), "not a png at all");
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(ImageLoaderTest, SecondRequestForTheSameAddressIsAnsweredFromTheFirstsFile) {
    server.on("/twice.png", {200, pngBytes(3, 3), "image/png"});
    const std::string url = server.url("/twice.png");
    std::vector<std::string> order;
    ImageLoader::loadImageTexture(url, 1, 1, [&](auto t) { order.push_back("first " + std::to_string(t->width)); });
    ImageLoader::loadImageTexture(url, 1, 1, [&](auto t) { order.push_back("second " + std::to_string(t->width)); });
    // The first request is already running and no longer in the list, so only the second one is
    // counted.
    EXPECT_EQ(loader->listLoad.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first 3", "second 3"}));
    // The second request looks in the cache when its turn comes, not when it is made. The first
    // must have saved its file by then, or the server would count two requests.
    EXPECT_EQ(server.count("/twice.png"), 1u);
    EXPECT_TRUE(loader->listLoad.empty());
}

TEST_F(ImageLoaderTest, RequestsRunOneAtATimeInRequestOrder) {
    for (const char* p : {"/q1.png", "/q2.png", "/q3.png"}) server.on(p, {200, pngBytes(2, 2), "image/png"});
    // The server takes the request for /q1.png but holds back the answer, which keeps the loader
    // busy for as long as the test needs.
    server.hold("/q1.png");
    std::vector<int> answered;
    for (int i = 1; i <= 3; ++i)
        ImageLoader::loadImageTexture(server.url("/q" + std::to_string(i) + ".png"), 1, 1,
                                      [&answered, i](auto) { answered.push_back(i); });
    ASSERT_TRUE(waitFor([&] { return server.count("/q1.png") == 1; }));
    // Thirty frames are a chance for the other two to start too early. Only /q1.png may have
    // reached the server, with the other two still in the list.
    host::Engine::runFrames(30);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(loader->listLoad.size(), 2u);
    EXPECT_TRUE(answered.empty());
    server.release("/q1.png");
    ASSERT_TRUE(waitFor([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/q1.png", "/q2.png", "/q3.png"}));
    EXPECT_EQ(server.maxConcurrent(), 1);
}

TEST_F(ImageLoaderTest, ALongQueueOfCachedImagesIsAnsweredInOrderOnAFlatStack) {
    // A more-games list whose icons are all cached, queued behind one download:
    // the end of that download answers the whole list in one go. Each answer
    // must come from the same stack depth, not one level deeper per entry.
    constexpr int kQueued = 20000;
    const std::vector<std::string> cached = {server.url("/c0.png"), server.url("/c1.png"), server.url("/c2.png")};
    for (std::size_t k = 0; k < cached.size(); ++k) putInCache(cached[k], pngBytes(int(k) + 3, 1));
    // Mirrors the widths written above: cached image k is k + 3 wide, and request i uses image i %
    // 3. An answer with the wrong picture therefore shows up as a wrong width.
    auto widthOf = [](int i) { return i % 3 + 3; };
    server.on("/busy.png", {200, pngBytes(2, 2), "image/png"});
    server.hold("/busy.png");

    testsupport::StackDepth stack;
    std::vector<int> order;  // request index; -1 for the busy download, -2 for one made inside a callback
    int wrongImage = 0;
    ImageLoader::loadImageTexture(server.url("/busy.png"), 1, 1, [&](auto) { order.push_back(-1); });
    for (int i = 0; i < kQueued; ++i) {
        const std::string& url = cached[std::size_t(i) % cached.size()];
        // Every fifth request asks for a sprite, so both kinds of request are mixed in one queue
        // and must keep their common order.
        if (i % 5 == 4) {
            ImageLoader::LoadImageSprite(url, 1, 1, [&, i](std::shared_ptr<platform::Sprite> s) {
                stack.sample();
                order.push_back(i);
                if (!s || s->texture->width != widthOf(i)) ++wrongImage;
            });
            continue;
        }
        ImageLoader::loadImageTexture(url, 1, 1, [&, i](std::shared_ptr<platform::Texture2D> t) {
            stack.sample();
            order.push_back(i);
            if (!t || t->width != widthOf(i)) ++wrongImage;
            // A request made inside a callback still starts at once, before the
            // next queued one.
            if (i == 10) ImageLoader::loadImageTexture(cached[0], 1, 1, [&](auto) { order.push_back(-2); });
        });
    }
    // Cached images wait as well while a download is running. Without that they would be answered
    // before the busy one, and -1 would not come first.
    EXPECT_EQ(loader->listLoad.size(), std::size_t(kQueued));
    ASSERT_TRUE(waitFor([&] { return server.count("/busy.png") == 1; }));
    server.release("/busy.png");
    // The two extra answers are the busy download and the request made inside the callback at
    // index 10.
    ASSERT_TRUE(waitFor([&] { return order.size() == std::size_t(kQueued) + 2; }));

    std::vector<int> expected = {-1};
    for (int i = 0; i < kQueued; ++i) {
        expected.push_back(i);
        if (i == 10) expected.push_back(-2);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(wrongImage, 0);
    EXPECT_TRUE(loader->listLoad.empty());
    EXPECT_FALSE(loader->isloading);
    // The frame loop, one routine step and one answer need a few kilobytes; a
    // chain that recursed per entry would need megabytes (or overflow).
    EXPECT_LT(stack.deepest(), std::size_t(256 * 1024));
    EXPECT_EQ(server.requests().size(), 1u);
}

// Covers four ways to fail: two error statuses, a good status whose body is no image, and a
// refused connection. The callback is not told about a failure, so a caller cannot wait for it to
// learn that a download went wrong.
TEST_F(ImageLoaderTest, FailedDownloadAnswersNothingWritesNothingAndTheNextRequestRuns) {
    server.on("/missing.png", {404, "no", "text/plain"});
    server.on("/error.png", {500, "boom", "text/plain"});
    server.on("/page.png", {200, "<html>not an image</html>", "text/html"});
    server.on("/next.png", {200, pngBytes(2, 2), "image/png"});
    const std::vector<std::string> failing = {server.url("/missing.png"), server.url("/error.png"),
                                              server.url("/page.png"), refusedUrl("/refused.png")};
    for (const auto& url : failing) {
        SCOPED_TRACE(url);
        int failed = 0;
        int next = 0;
        ImageLoader::loadImageTexture(url, 1, 1, [&](auto) { ++failed; });
        ImageLoader::LoadImageSprite(server.url("/next.png"), 1, 1, [&](auto) { ++next; });
        // The second request can be answered only after the failed one has given up its place, so
        // its answer also marks the moment when the checks below are meaningful.
        ASSERT_TRUE(waitFor([&] { return next > 0; }));
        EXPECT_EQ(failed, 0);
        EXPECT_FALSE(fs::exists(cacheFile(url)));
        EXPECT_FALSE(loader->isloading);
        // Without this the next round would find /next.png in the cache and no longer prove that a
        // download can follow a failure.
        fs::remove(cacheFile(server.url("/next.png")));
    }
}

// The exception is caught and logged on the loader's side. It must neither end the routine that
// works through the queue nor cost the image its place in the cache.
TEST_F(ImageLoaderTest, AThrowingCallbackDoesNotStallTheQueue) {
    server.on("/a.png", {200, pngBytes(2, 2), "image/png"});
    server.on("/b.png", {200, pngBytes(2, 2), "image/png"});
    bool second = false;
    ImageLoader::loadImageTexture(server.url("/a.png"), 1, 1, [](auto) { throw std::runtime_error("bad handler"); });
    ImageLoader::loadImageTexture(server.url("/b.png"), 1, 1, [&](auto) { second = true; });
    ASSERT_TRUE(waitFor([&] { return second; }));
    EXPECT_TRUE(host::LogCapture::contains("bad handler"));
    EXPECT_TRUE(fs::exists(cacheFile(server.url("/a.png"))));  // still cached
}

// Deactivating drops the running download for good: its callback stays uncalled even though the
// server answers later. The busy flag is cleared at the same moment, since otherwise the next
// request would wait for a download that no longer ends.
TEST_F(ImageLoaderTest, DeactivatingTheLoaderMidDownloadDoesNotBlockLaterRequests) {
    server.on("/slow.png", {200, pngBytes(2, 2), "image/png"});
    server.on("/later.png", {200, pngBytes(2, 2), "image/png"});
    server.hold("/slow.png");
    int slow = 0;
    bool later = false;
    ImageLoader::loadImageTexture(server.url("/slow.png"), 1, 1, [&](auto) { ++slow; });
    ASSERT_TRUE(waitFor([&] { return server.count("/slow.png") == 1; }));
    obj->SetActive(false);
    EXPECT_FALSE(loader->isloading);
    // Made while the loader is inactive, this request must still be answered once the object is
    // active again.
    ImageLoader::loadImageTexture(server.url("/later.png"), 1, 1, [&](auto) { later = true; });
    server.release("/slow.png");
    obj->SetActive(true);
    ASSERT_TRUE(waitFor([&] { return later; }));
    // More frames after the answer, so that a late reply for /slow.png would still be caught.
    host::Engine::runFrames(10);
    EXPECT_EQ(slow, 0);
}

// The first request comes straight after Destroy, before any frame has run, and the second after
// Instance is seen to be null. Both are dropped without a callback.
TEST_F(ImageLoaderTest, WithoutALoaderNothingIsRequested) {
    platform::GameObject::Destroy(obj);
    server.on("/x.png", {200, pngBytes(2, 2), "image/png"});
    bool called = false;
    ImageLoader::loadImageTexture(server.url("/x.png"), 1, 1, [&](auto) { called = true; });
    host::Engine::runFrames(30);
    EXPECT_EQ(ImageLoader::Instance, nullptr);
    ImageLoader::LoadImageSprite(server.url("/x.png"), 1, 1, [&](auto) { called = true; });
    host::Engine::runFrames(30);
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.requests().empty());
}

// A later loader leaves Instance alone, so requests already queued on the first one keep their
// owner.
TEST_F(ImageLoaderTest, OnlyTheFirstLoaderRegisters) {
    auto* second = platform::GameObject::Create("Other")->AddComponent<ImageLoader>();
    host::Engine::step();
    EXPECT_EQ(ImageLoader::Instance, loader);
    EXPECT_NE(ImageLoader::Instance, second);
}

// Saved textures go straight into the data folder under the plain name plus ".png", without the
// encoding used for cached addresses. Loading one answers inside the call, and an unknown name is
// met with silence, not a blank sprite.
TEST_F(ImageLoaderTest, SavedSpritesRoundTripThroughTheDataFolder) {
    auto tex = std::make_shared<platform::Texture2D>();
    const std::string png = pngBytes(3, 2, 42);
    ASSERT_TRUE(platform::Image::LoadImage(*tex, std::vector<std::uint8_t>(png.begin(), png.end())));
    ImageLoader::SaveTexture(tex, "avatar");
    ASSERT_TRUE(fs::exists(dir / "avatar.png"));
    EXPECT_FALSE(fs::exists(cacheDir()));

    std::shared_ptr<platform::Sprite> sprite;
    ImageLoader::LoadSprite("avatar", 50, 50, [&](std::shared_ptr<platform::Sprite> s) { sprite = s; });
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect, (platform::Rect{0, 0, 3, 2}));
    EXPECT_EQ(sprite->texture->pixels, tex->pixels);

    bool missing = false;
    ImageLoader::LoadSprite("nobody", 50, 50, [&](auto) { missing = true; });
    EXPECT_FALSE(missing);
    // A null texture is ignored and leaves no empty file behind.
    ImageLoader::SaveTexture(nullptr, "none");
    EXPECT_FALSE(fs::exists(dir / "none.png"));
}

// A cache that cannot be written costs only the saved copy. The caller still gets its image, and
// the file that is in the way is left as it was.
TEST_F(ImageLoaderTest, CacheWriteFailuresAreLoggedAfterTheAnswer) {
    // A file where the cache folder should be: neither the folder nor the image
    // file can be made.
    writeFile(cacheDir(), "in the way");
    server.on("/w.png", {200, pngBytes(2, 2), "image/png"});
    bool answered = false;
    ImageLoader::loadImageTexture(server.url("/w.png"), 1, 1, [&](auto) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ex="));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ImageLoader-saveTextturetocache err="));
    EXPECT_EQ(readFile(cacheDir()), "in the way");
}

TEST_F(ImageLoaderTest, RoutineFormOfLoadSpriteDownloadsWebAddresses) {
    server.on("/r.png", {200, pngBytes(4, 4), "image/png"});
    std::shared_ptr<platform::Sprite> sprite;
    // This overload returns a routine and does nothing for the caller until StartCoroutine runs
    // it.
    loader->StartCoroutine(loader->LoadSprite(server.url("/r.png"), "", 1, 1, [&](auto s) { sprite = s; }));
    ASSERT_TRUE(waitFor([&] { return sprite != nullptr; }));
    EXPECT_EQ(sprite->rect, (platform::Rect{0, 0, 4, 4}));

    bool other = false;
    // An address that is not a web address ends the routine without an answer or a request, so the
    // server's count stays at the one from /r.png.
    loader->StartCoroutine(loader->LoadSprite("ftp/thing", "", 1, 1, [&](auto) { other = true; }));
    host::Engine::runFrames(10);
    EXPECT_FALSE(other);
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
