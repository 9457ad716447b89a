/*
 * Reads, writes, renames and removes files through POSIX calls and std::filesystem, throwing
 * std::runtime_error with the path and the system's message when a step fails; the existence test
 * answers false instead. Both readers share one template that fills bytes or text. The writers
 * open a descriptor under an Fd guard, loop until the data is out, then close it with the result
 * checked. The atomic writer adds a temporary file, a sync, a rename and a folder sync, and
 * depends on that order.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The error number comes in by value, so building the message cannot change it before strerror
// reads it.
[[noreturn]] void fail(const char* what, const std::string& path, int err) {
    throw std::runtime_error(std::string(what) + " \"" + path + "\": " + std::strerror(err));
}

// Closes a descriptor on every path out of a scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Leaves -1 behind, so the destructor does not close the descriptor a second time.
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

template <typename Out>
Out readAll(const std::string& path) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) fail("cannot open", path, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail("cannot examine", path, errno);
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) fail("cannot read", path, EISDIR);
    Out out;
    // The size is only a hint for the allocation; the loop reads to end of file, so a file that
    // reports 0 or grows meanwhile is still read.
    if (st.st_size > 0) out.reserve(std::size_t(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", path, errno);
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// One write may accept only part of the data: if 4096 of 10000 bytes go out, the next round starts
// 4096 further on with 5904 left.
void writeAll(int fd, const char* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path, errno);
        }
        data += n;
        size -= std::size_t(n);
    }
}

// The guard gives up the descriptor before the close, so a throw here cannot close it twice. The
// result matters because a delayed write error may surface only at close.
void closeChecked(Fd& f, const std::string& path) {
    if (::close(f.release()) != 0) fail("cannot close", path, errno);
}

void writeFile(const std::string& path, const char* data, std::size_t size) {
    Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (f.fd < 0) fail("cannot create", path, errno);
    writeAll(f.fd, data, size, path);
    closeChecked(f, path);
}

}  // namespace

std::vector<std::uint8_t> Files::readBytes(const std::string& path) { return readAll<std::vector<std::uint8_t>>(path); }

std::string Files::readText(const std::string& path) { return readAll<std::string>(path); }

void Files::writeBytes(const std::string& path, const std::vector<std::uint8_t>& data) {
    writeFile(path, reinterpret_cast<const char*>(data.data()), data.size());
}

void Files::writeAtomic(const std::string& path, const std::string& data) {
    const std::string tmp = path + ".tmp";
    try {
        Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (f.fd < 0) fail("cannot create", tmp, errno);
        writeAll(f.fd, data.data(), data.size(), tmp);
        // The contents must reach the disk before the rename, or a crash could leave the final
        // name on an incomplete file.
        if (::fsync(f.fd) != 0) fail("cannot sync", tmp, errno);
        closeChecked(f, tmp);
        if (::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot rename into", path, errno);
    } catch (...) {
        ::unlink(tmp.c_str());
        // The rename is the last step of the block, so on this path the old target still stands.
        throw;
    }
    // The rename is only durable once the folder entry is on disk.
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd < 0) fail("cannot open folder", dir, errno);
    // EINVAL is let through because some file systems cannot sync a folder. A throw from here
    // comes after the target has already been replaced.
    if (::fsync(d.fd) != 0 && errno != EINVAL) fail("cannot sync folder", dir, errno);
}

void Files::append(const std::string& path, const std::string& data) {
    Fd f{::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)};
    if (f.fd < 0) fail("cannot open", path, errno);
    writeAll(f.fd, data.data(), data.size(), path);
    closeChecked(f, path);
}

bool Files::exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A path that does not exist sets no error, so removing it succeeds quietly.
void Files::remove(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) throw std::runtime_error("cannot remove \"" + path + "\": " + ec.message());
}

void Files::rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) fail(("cannot rename \"" + from + "\" to").c_str(), to, errno);
}

void Files::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) throw std::runtime_error("cannot create folder \"" + path + "\": " + ec.message());
}

}  // namespace platform
