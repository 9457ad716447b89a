#include "foundation/DownLoadUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ImageLoader.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "tests/foundation/DownloadTestSupport.h"

using davazi::sdk::DownLoadUtil;
using davazi::sdk::ImageLoader;
using namespace dltest;

namespace {

// Each test gets its own server, with no scripted paths and no recorded requests. The server's
// destructor releases held paths before it stops, so a test that leaves early on an ASSERT does
// not keep a reply blocked.
class DownLoadUtilTest : public DataDirTest {
protected:
    void SetUp() override {
        DataDirTest::SetUp();
        obj = platform::GameObject::Create("DownLoadUtil");
        dl = obj->AddComponent<DownLoadUtil>();
        // One frame runs before Instance is checked. If the check fails, the fatal failure in
        // SetUp keeps the test body from running with an unusable component.
        host::Engine::step();
        ASSERT_EQ(DownLoadUtil::Instance, dl);
        // Lines logged during start-up must not satisfy a later contains() or add to a count().
        host::LogCapture::clear();
    }

    // Asks ImageLoader for the name, so the tests follow its naming rule instead of repeating it.
    // typeData is part of the name: 0 is text, 1 an image and 2 data, and one address has a
    // different file for each.
    fs::path cacheFile(const std::string& url, int typeData) const {
        return cacheDir() / ImageLoader::url2nameData(url, typeData);
    }
    // Answers from the network are delivered while frames run, so a test must wait here and not
    // block its thread. The result is false when the limit passes first, which is why callers wrap
    // it in ASSERT_TRUE.
    bool waitFor(const std::function<bool()>& done) { return host::Engine::runUntil(done, 10.0); }
    // A callback that records every state it gets.
    davazi::sdk::onDownloadFile record(std::vector<int>& into) {
        // The vector is captured by reference and must outlive the download. Every answer is
        // appended, so comparing with {1} also catches a second answer.
        return [&into](int s) { into.push_back(s); };
    }

    LocalServer server;
    platform::GameObject* obj = nullptr;
    DownLoadUtil* dl = nullptr;
};

TEST_F(DownLoadUtilTest, CacheFolderIsUnderTheDataFolderAndMadeOnDemand) {
    EXPECT_EQ(DownLoadUtil::pathCache(), dir.string() + "/caches");
    // Neither creating the component nor asking for the path makes the folder; checkDirecCache
    // does.
    EXPECT_FALSE(fs::exists(cacheDir()));
    DownLoadUtil::checkDirecCache();
    EXPECT_TRUE(fs::is_directory(cacheDir()));
    DownLoadUtil::checkDirecCache();  // already there
    EXPECT_FALSE(host::LogCapture::contains("mysdk: ex="));

    // fs::remove deletes a folder only when it is empty, which it still is here. A plain file then
    // takes its name, so creating the folder fails: the error is logged, not thrown, and the file
    // is left alone.
    fs::remove(cacheDir());
    writeFile(cacheDir(), "a file in the way");
    DownLoadUtil::checkDirecCache();
    EXPECT_TRUE(host::LogCapture::contains("mysdk: ex="));
    EXPECT_EQ(readFile(cacheDir()), "a file in the way");
}

// One row for each download function. typeData is the number expected in both the cache name and
// the log line.
struct KindCase {
    const char* name;
    void (*fn)(const std::string&, const std::string&, davazi::sdk::onDownloadFile);
    int typeData;
    const char* ext;
};

TEST_F(DownLoadUtilTest, EachKindDownloadsIntoTheCacheUnderItsOwnName) {
    // Images and data reach the file unchanged; a text is written as UTF-8, its
    // ill-formed bytes replaced by U+FFFD and its well-formed ones ("ả") kept.
    const std::string body("line\n\0\xff\xfe end \xE1\xBA\xA3\xE1\xBA", 18);
    // The lengths are explicit because the embedded NUL would end a plain C string. The 18 bytes
    // grow to 23: \xff and \xfe each become 3 bytes (+4), and the cut-off pair \xE1\xBA becomes a
    // single 3-byte U+FFFD (+1).
    const std::string asText("line\n\0\xEF\xBF\xBD\xEF\xBF\xBD end \xE1\xBA\xA3\xEF\xBF\xBD", 23);
    server.on("/thing", {200, body});
    const std::string url = server.url("/thing");
    const std::vector<KindCase> kinds = {{"downloadText", &DownLoadUtil::downloadText, 0, ".txt"},
                                         {"downloadImg", &DownLoadUtil::downloadImg, 1, ".jpg"},
                                         {"downloadData", &DownLoadUtil::downloadData, 2, ".dat"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        host::LogCapture::clear();
        std::vector<int> states;
        k.fn(url, "", record(states));
        ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
        // The extra frames give a wrong second answer time to show up before the list is compared.
        host::Engine::runFrames(3);
        EXPECT_EQ(states, (std::vector<int>{1}));
        const fs::path file = cacheFile(url, k.typeData);
        EXPECT_EQ(file.extension(), k.ext);
        EXPECT_EQ(readFile(file), k.typeData == 0 ? asText : body);
        EXPECT_TRUE(host::LogCapture::contains(std::string("mysdk: ") + k.name + "=" + url));
        EXPECT_TRUE(host::LogCapture::contains("mysdk: DownLoadUtil=" + url + ", type=" + std::to_string(k.typeData)));
        EXPECT_TRUE(host::LogCapture::contains("mysdk: DownLoadUtil done 1"));
    }
    // Three kinds, three files, three downloads.
    EXPECT_EQ(server.count("/thing"), 3u);
    // A download is written to a ".tmp" name before it takes its final one, so a leftover here
    // would mean an unfinished replacement.
    EXPECT_EQ(temporaries(dir), 0);
    EXPECT_FALSE(dl->isloading);
}

TEST_F(DownLoadUtilTest, CachedFileIsAnsweredAtOnceWithoutDisturbingTheDownloadInProgress) {
    server.on("/slow.bin", {200, "slow"});
    // Keeps the first download in progress for the whole time the cached file is asked for;
    // otherwise it could finish early and the checks on isloading would prove nothing.
    server.hold("/slow.bin");
    const std::string cachedUrl = server.url("/cached.png");
    fs::create_directories(cacheDir());
    writeFile(cacheFile(cachedUrl, 1), "old bytes");

    std::vector<int> slow;
    DownLoadUtil::downloadData(server.url("/slow.bin"), "", record(slow));
    ASSERT_TRUE(waitFor([&] { return server.count("/slow.bin") == 1; }));

    // "" and a path of 2 characters both mean the cache file.
    for (const std::string path : {"", "ab"}) {
        std::vector<int> cached;
        DownLoadUtil::downloadImg(cachedUrl, path, record(cached));
        // No frame has run since the call, so the callback was called inside downloadImg.
        EXPECT_EQ(cached, (std::vector<int>{1})) << '"' << path << '"';
    }
    EXPECT_TRUE(dl->isloading);
    // The cached request did not pass through the queue, where it would have waited for /slow.bin.
    EXPECT_TRUE(dl->listLoad.empty());

    server.release("/slow.bin");
    ASSERT_TRUE(waitFor([&] { return !slow.empty(); }));
    EXPECT_EQ(slow, (std::vector<int>{1}));
    // /cached.png is not scripted, so a request would have been answered 404; the answer 1 came
    // from the file alone.
    EXPECT_EQ(server.count("/cached.png"), 0u);
    EXPECT_EQ(readFile(cacheFile(cachedUrl, 1)), "old bytes");
}

TEST_F(DownLoadUtilTest, AnExplicitPathIsAlwaysDownloadedAndReplaced) {
    server.on("/conf.txt", {200, "new"});
    const fs::path target = dir / "conf-copy.txt";
    // An existing file counts as an answer only in the cache. Here it must be fetched again, which
    // the request count of 1 confirms.
    writeFile(target, "old");
    std::vector<int> states;
    DownLoadUtil::downloadText(server.url("/conf.txt"), target.string(), record(states));
    ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
    EXPECT_EQ(states, (std::vector<int>{1}));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(server.count("/conf.txt"), 1u);
}

TEST_F(DownLoadUtilTest, FailedDownloadAnswersMinusOneOnceKeepsTheOldFileAndMovesOn) {
    server.on("/missing", {404, "no"});
    server.on("/error", {500, "boom"});
    server.on("/next", {200, "next body"});
    // Two replies with an error status and one refused connection, where no status exists at all.
    const std::vector<std::string> failing = {server.url("/missing"), server.url("/error"), refusedUrl("/refused")};
    const fs::path target = dir / "keep.dat";
    for (const auto& url : failing) {
        SCOPED_TRACE(url);
        host::LogCapture::clear();
        writeFile(target, "previous");
        std::vector<int> failed, next;
        DownLoadUtil::downloadData(url, target.string(), record(failed));
        // Queued behind the failing download, so its answer shows that the queue goes on after a
        // failure.
        DownLoadUtil::downloadData(server.url("/next"), "", record(next));
        ASSERT_TRUE(waitFor([&] { return !next.empty(); }));
        host::Engine::runFrames(3);
        EXPECT_EQ(failed, (std::vector<int>{-1}));
        EXPECT_EQ(next, (std::vector<int>{1}));
        EXPECT_EQ(readFile(target), "previous");
        EXPECT_TRUE(host::LogCapture::contains("mysdk: DownLoadUtil err="));
        // Without this the next round would find /next in the cache and answer it at once. It
        // would skip the queue, and the wait could end before the failing download was answered.
        fs::remove(cacheFile(server.url("/next"), 2));
    }
    // An error status never reaches the cache either.
    std::vector<int> cacheFail;
    DownLoadUtil::downloadImg(server.url("/error"), "", record(cacheFail));
    ASSERT_TRUE(waitFor([&] { return !cacheFail.empty(); }));
    EXPECT_FALSE(fs::exists(cacheFile(server.url("/error"), 1)));
}

TEST_F(DownLoadUtilTest, DownloadsQueueBehindTheOneInProgressAndRunInOrder) {
    for (const char* p : {"/d1", "/d2", "/d3"}) server.on(p, {200, p});
    server.hold("/d1");
    std::vector<std::string> answered;
    // Each callback copies p, a pointer to a string literal, so it stays valid after the loop has
    // ended.
    for (const char* p : {"/d1", "/d2", "/d3"})
        DownLoadUtil::downloadData(server.url(p), "", [&answered, p](int s) {
            answered.push_back(std::string(p) + "=" + std::to_string(s));
        });
    // Queueing happens inside the call, before any frame. The first download is in progress and
    // not in listLoad, so three calls leave two entries.
    EXPECT_EQ(host::LogCapture::count("mysdk: DownLoadUtil-doDownloadData: pending"), 2u);
    EXPECT_EQ(dl->listLoad.size(), 2u);
    ASSERT_TRUE(waitFor([&] { return server.count("/d1") == 1; }));
    // Gives a queue that did not wait the chance to send /d2 while /d1 is held.
    host::Engine::runFrames(30);
    EXPECT_EQ(server.requests().size(), 1u);
    server.release("/d1");
    ASSERT_TRUE(waitFor([&] { return answered.size() == 3; }));
    EXPECT_EQ(answered, (std::vector<std::string>{"/d1=1", "/d2=1", "/d3=1"}));
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/d1", "/d2", "/d3"}));
    // The server counts a request as active from its arrival until its reply is ready, so two
    // overlapping downloads would give 2.
    EXPECT_EQ(server.maxConcurrent(), 1);
}

TEST_F(DownLoadUtilTest, PathsOutsideTheDataFolderAreRefused) {
    server.on("/payload", {200, "payload"});
    const std::string d = dir.string();
    // The ".." cases climb one level more than they go down: /a/b/../../../escaped.txt goes down
    // two and up three, ending beside the data folder. The folder itself is refused in three
    // spellings, since it is no file inside. In the last case the segment "x" plus NUL is
    // cancelled by the first ".." and the second leaves the folder, while code that stopped at the
    // NUL would see only a harmless-looking "/x".
    const std::vector<std::string> outside = {
        "/tmp/tandrel-elsewhere.txt",
        d + "/../escaped.txt",
        d + "/caches/../../escaped.txt",
        d + "/a/b/../../../escaped.txt",
        d + "-sibling/x.txt",  // shares the folder's name as a prefix only
        d,
        d + "/",
        d + "/.",
        "relative/x.txt",
        d + "/x" + std::string(1, '\0') + "/../../escaped.txt",
    };
    for (const auto& path : outside) {
        SCOPED_TRACE(path);
        host::LogCapture::clear();
        std::vector<int> states;
        DownLoadUtil::downloadData(server.url("/payload"), path, record(states));
        EXPECT_EQ(states, (std::vector<int>{-1}));  // at once
        EXPECT_TRUE(host::LogCapture::contains("mysdk: DownLoadUtil err path outside the data folder="));
        EXPECT_FALSE(dl->isloading);
    }
    // Gives a request sent by mistake time to reach the server before its list is checked.
    host::Engine::runFrames(10);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists("/tmp/tandrel-elsewhere.txt"));
}

// In "/sub/.././/inside.dat" the ".." cancels "sub", and the "." and the empty segment drop out,
// which leaves inside.dat directly in the data folder.
TEST_F(DownLoadUtilTest, DotSegmentsInsideTheDataFolderAreResolvedBeforeWriting) {
    server.on("/payload", {200, "payload"});
    std::vector<int> states;
    // "sub" does not exist: the write goes to the resolved path.
    DownLoadUtil::downloadData(server.url("/payload"), dir.string() + "/sub/.././/inside.dat", record(states));
    ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
    EXPECT_EQ(states, (std::vector<int>{1}));
    EXPECT_EQ(readFile(dir / "inside.dat"), "payload");
}

TEST_F(DownLoadUtilTest, WriteFailuresAnswerMinusOneAndLeaveTheOldFile) {
    server.on("/body", {200, "fresh"});
    // No such folder.
    std::vector<int> noFolder;
    DownLoadUtil::downloadText(server.url("/body"), (dir / "nofolder" / "x.txt").string(), record(noFolder));
    ASSERT_TRUE(waitFor([&] { return !noFolder.empty(); }));
    EXPECT_EQ(noFolder, (std::vector<int>{-1}));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: DownLoadUtil err write file err=0"));
    // An explicit path gets no missing folders created for it.
    EXPECT_FALSE(fs::exists(dir / "nofolder"));

    // The replacement cannot be written: the file in place stays whole.
    const fs::path target = dir / "keep.txt";
    writeFile(target, "previous");
    // A folder under the temporary's name makes opening it for writing fail, so the download stops
    // before it touches keep.txt.
    fs::create_directory(dir / "keep.txt.tmp");
    std::vector<int> blocked;
    DownLoadUtil::downloadText(server.url("/body"), target.string(), record(blocked));
    ASSERT_TRUE(waitFor([&] { return !blocked.empty(); }));
    host::Engine::runFrames(3);
    EXPECT_EQ(blocked, (std::vector<int>{-1}));
    EXPECT_EQ(readFile(target), "previous");
}

TEST_F(DownLoadUtilTest, ACallbackThatThrowsOnSuccessIsNotAnsweredAgain) {
    server.on("/a", {200, "a"});
    server.on("/b", {200, "b"});
    std::vector<int> first, second;
    DownLoadUtil::downloadData(server.url("/a"), "", [&](int s) {
        first.push_back(s);
        // The file is already in place when the callback runs. The exception is caught and logged
        // as a write error, but the -1 that goes with such an error must not follow the 1 already
        // given.
        throw std::runtime_error("handler broke");
    });
    DownLoadUtil::downloadData(server.url("/b"), "", record(second));
    ASSERT_TRUE(waitFor([&] { return !second.empty(); }));
    host::Engine::runFrames(3);
    EXPECT_EQ(first, (std::vector<int>{1}));
    EXPECT_EQ(second, (std::vector<int>{1}));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: DownLoadUtil err write file err=handler broke"));
    EXPECT_EQ(readFile(cacheFile(server.url("/a"), 2)), "a");

    // A failing answer that throws does not stall the queue either.
    std::vector<int> third;
    DownLoadUtil::downloadData(server.url("/nothing"), "", [](int) { throw std::runtime_error("again"); });
    // Uses an explicit path because /b is in the cache by now. With an empty path it would be
    // answered at once and say nothing about the queue.
    DownLoadUtil::downloadData(server.url("/b"), dir.string() + "/b.dat", record(third));
    ASSERT_TRUE(waitFor([&] { return !third.empty(); }));
    EXPECT_EQ(third, (std::vector<int>{1}));
}

TEST_F(DownLoadUtilTest, LongAddressesGetAHashedCacheName) {
    // The path has 305 characters, more than the 255 bytes that common file systems allow for one
    // name.
    const std::string path = "/" + std::string(300, 'p') + ".bin";
    server.on(path, {200, "long"});
    const std::string url = server.url(path);
    std::vector<int> states;
    DownLoadUtil::downloadData(url, "", record(states));
    ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
    EXPECT_EQ(states, (std::vector<int>{1}));
    EXPECT_EQ(readFile(cacheFile(url, 2)), "long");
    EXPECT_EQ(cacheFile(url, 2).filename().string().substr(0, 4), "fnv-");
    // And it is found again.
    std::vector<int> again;
    DownLoadUtil::downloadData(url, "", record(again));
    // Checked without running a frame: the hashed name is the same for the same address, so the
    // second call finds the file.
    EXPECT_EQ(again, (std::vector<int>{1}));
    EXPECT_EQ(server.count(path), 1u);
}

TEST_F(DownLoadUtilTest, DeactivationAndDestroyAnswerEveryCallerOnce) {
    for (const char* p : {"/h1", "/h2", "/h3"}) server.on(p, {200, p});
    server.hold("/h1");
    std::vector<int> s1, s2, s3;
    DownLoadUtil::downloadData(server.url("/h1"), "", record(s1));
    DownLoadUtil::downloadData(server.url("/h2"), "", record(s2));
    // Makes sure the request is really on its way before the object is switched off.
    ASSERT_TRUE(waitFor([&] { return server.count("/h1") == 1; }));

    // The download in progress ends with its object; the queued one waits.
    obj->SetActive(false);
    // The answer comes from within SetActive, with no frame in between.
    EXPECT_EQ(s1, (std::vector<int>{-1}));
    EXPECT_FALSE(dl->isloading);
    server.release("/h1");
    // The held reply may now arrive late; it must not answer the caller a second time.
    host::Engine::runFrames(10);
    EXPECT_EQ(s1, (std::vector<int>{-1}));
    EXPECT_TRUE(s2.empty());

    // Switching the object on again is enough to start the waiting download; no new call is
    // needed.
    obj->SetActive(true);
    ASSERT_TRUE(waitFor([&] { return !s2.empty(); }));
    EXPECT_EQ(s2, (std::vector<int>{1}));

    // Destroyed with a download in progress and one waiting: both told -1.
    server.hold("/h1");
    std::vector<int> s4;
    // A cached copy would answer the next call at once and leave nothing in progress. Removing a
    // file that is not there is no error.
    fs::remove(cacheFile(server.url("/h1"), 2));
    DownLoadUtil::downloadData(server.url("/h1"), "", record(s4));
    DownLoadUtil::downloadData(server.url("/h3"), "", record(s3));
    platform::GameObject::Destroy(obj);
    // The object is gone after this frame, so the answers and Instance are checked only
    // afterwards.
    host::Engine::step();
    EXPECT_EQ(s4, (std::vector<int>{-1}));
    EXPECT_EQ(s3, (std::vector<int>{-1}));
    EXPECT_EQ(DownLoadUtil::Instance, nullptr);
    server.releaseAll();
}

// Without an instance the callback is not called at all, not even with -1, so a caller cannot
// count on an answer then. Both the cache and an explicit path are tried.
TEST_F(DownLoadUtilTest, WithoutADownloaderNothingHappens) {
    platform::GameObject::Destroy(obj);
    host::Engine::step();
    server.on("/x", {200, "x"});
    bool called = false;
    DownLoadUtil::downloadText(server.url("/x"), "", [&](int) { called = true; });
    DownLoadUtil::downloadImg(server.url("/x"), (dir / "x.png").string(), [&](int) { called = true; });
    host::Engine::runFrames(30);
    EXPECT_FALSE(called);
    EXPECT_TRUE(server.requests().empty());
    // The line is logged even though no download starts, so it shows only that the function was
    // called.
    EXPECT_TRUE(host::LogCapture::contains("mysdk: downloadText=" + server.url("/x")));
}

}  // namespace
