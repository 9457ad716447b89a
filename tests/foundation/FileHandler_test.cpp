/*
 * Checks FileHandler's whole-file functions on real files in a fresh temporary folder for each
 * test, including their log lines and the errors they pass to the caller.
 */
#include "foundation/FileHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/LogCapture.h"
#include "support/Fixture.h"

using davazi::sdk::FileHandler;

namespace {

class FileHandlerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and templ
        // holds the real name afterwards.
        std::string templ = (std::filesystem::temp_directory_path() / "tandrel-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw for a file system error, so the base TearDown still
        // runs.
        std::filesystem::remove_all(dir_, ec);
        EngineTest::TearDown();
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

TEST_F(FileHandlerTest, WholeFileRoundTripWithLogLines) {
    const std::string p = path("blob.bin");
    // NUL, 0xFF and a newline byte would be cut off or changed if the file were handled as text.
    const std::vector<std::uint8_t> data{0x00, 0xFF, 0x0A, 0x3B, 0x73};
    EXPECT_FALSE(FileHandler::isExist(p));

    FileHandler::writeBytes(p, data);
    EXPECT_TRUE(FileHandler::isExist(p));
    EXPECT_EQ(FileHandler::readBytes(p), data);

    FileHandler::writeBytes(p, {0x01});  // replaces
    EXPECT_EQ(FileHandler::readBytes(p), std::vector<std::uint8_t>{0x01});

    // Two writes and two reads; isExist adds neither line.
    EXPECT_EQ(host::LogCapture::count("mysdk: writeBytes path=" + p), 2u);
    EXPECT_EQ(host::LogCapture::count("mysdk: readBytes path=" + p), 2u);

    FileHandler::Delete(p);
    EXPECT_FALSE(FileHandler::isExist(p));
}

TEST_F(FileHandlerTest, FailuresReachTheCaller) {
    const std::string missing = path("missing.bin");
    EXPECT_ANY_THROW(FileHandler::readBytes(missing));
    EXPECT_TRUE(host::LogCapture::contains("mysdk: readBytes path=" + missing));  // logged before the read
    EXPECT_ANY_THROW(FileHandler::writeBytes(path("no-such-folder/x.bin"), {1, 2}));
}

}  // namespace
