/*
 * Forwards whole-file operations to the platform's file layer without catching its exceptions;
 * reads and writes log their path first, so the path of a failed one is already in the log.
 */
#include "foundation/FileHandler.h"

#include "platform/Files.h"
#include "platform/Log.h"

namespace davazi::sdk {

std::vector<std::uint8_t> FileHandler::readBytes(const std::string& path) {
    platform::Debug::Log("mysdk: readBytes path=" + path);
    return platform::Files::readBytes(path);
}

void FileHandler::writeBytes(const std::string& path, const std::vector<std::uint8_t>& data) {
    platform::Debug::Log("mysdk: writeBytes path=" + path);
    platform::Files::writeBytes(path, data);
}

bool FileHandler::isExist(const std::string& path) { return platform::Files::exists(path); }

void FileHandler::Delete(const std::string& path) { platform::Files::remove(path); }

}  // namespace davazi::sdk
