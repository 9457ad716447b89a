/*
 * Checks addresses and package names before they are handed on to be opened. openLink tests the
 * whole address, while openStore has storeLink test the name and build the store address; both log
 * a refusal and return false. The final hand-over in open does no checking itself, so it must be
 * reached through these two.
 */
#include "commerce/LinkGuard.h"

#include "foundation/GameHelper.h"
#include "foundation/TextUtil.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace davazi::sdk::LinkGuard {

namespace {

std::string percentEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken unsigned so that the shift gives an index from 0 to 15: 0xC3 becomes "%C3".
    // A name that passed isPackageName comes out unchanged.
    for (unsigned char c : s) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '.' || c == '-' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void open(const std::string& url) {
    if (GameHelper::Instance)
        GameHelper::Instance->gotoLink(url);
    else
        platform::Application::OpenURL(url);
}

}  // namespace

bool isOpenable(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const std::string lower = text::toLowerAscii(std::string(url.substr(0, 8)));
    if (text::startsWith(lower, "https://")) return url.size() > 8;
    if (text::startsWith(lower, "http://")) return url.size() > 7;
    if (text::startsWith(lower, "market:")) return url.size() > 7;
    return false;
}

bool isPackageName(std::string_view pkg) {
    if (pkg.empty()) return false;
    for (char c : pkg) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> storeLink(std::string_view pkg) {
    if (!isPackageName(pkg)) return std::nullopt;
    return "market://details?id=" + percentEncode(pkg);
}

bool openLink(const std::string& url, std::string_view what) {
    if (!isOpenable(url)) {
        platform::Debug::LogWarning("mysdk: " + std::string(what) + " link refused: " + url);
        return false;
    }
    // True means that the address was handed on, not that a page opened.
    open(url);
    return true;
}

bool openStore(const std::string& pkg, std::string_view what) {
    const auto link = storeLink(pkg);
    if (!link) {
        platform::Debug::LogWarning("mysdk: " + std::string(what) + " package name refused: " + pkg);
        return false;
    }
    open(*link);
    return true;
}

}  // namespace davazi::sdk::LinkGuard
