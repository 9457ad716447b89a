#pragma once
// Addresses that come from remote data are opened only when they are web or
// store addresses, and package names go into a store address only when they are
// plain package names.
#include <optional>
#include <string>
#include <string_view>

namespace davazi::sdk::LinkGuard {

// True for "https://", "http://" and "market:" addresses (scheme in any case)
// without control characters or spaces.
bool isOpenable(std::string_view url);
// True for a non-empty name of ASCII letters, digits, '_' and '.'.
bool isPackageName(std::string_view pkg);
// "market://details?id=" + the encoded name; none for a name that is not a package name.
std::optional<std::string> storeLink(std::string_view pkg);
// Opens `url` through the platform facade when it is openable; false (logged) otherwise.
bool openLink(const std::string& url, std::string_view what);
// Opens the store page of `pkg`; false (logged) for a name that is not a package name.
bool openStore(const std::string& pkg, std::string_view what);

}  // namespace davazi::sdk::LinkGuard
