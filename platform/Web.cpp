/*
 * Answers header lookups, words a request's error, ends a request once and encodes form text. A
 * handle ends through complete(), whether a reply is delivered or the caller aborts, and the first
 * ending stands. Form text goes from urlEncodeForm to appendPercentEncoded, which takes its
 * choices from the rule it is given.
 */
#include "platform/Web.h"

#include <cstdio>

namespace platform {

namespace {
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// application/x-www-form-urlencoded: letters, digits and "-._*" stay, a space
// becomes "+", everything else "%XX".
constexpr Web::PercentRule kFormRule{
    [](unsigned char c) { return Web::isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '*'; }, true};
}  // namespace

std::optional<std::string> WebRequestHandle::header(std::string_view name) const {
    for (const auto& [k, v] : response_.headers)
        if (equalsIgnoreCase(k, name)) return v;
    return std::nullopt;
}

std::string WebRequestHandle::error() const {
    if (!done_) return {};
    if (!response_.networkError.empty()) return response_.networkError;
    if (response_.status >= 400) {
        if (!response_.statusLine.empty()) return response_.statusLine;
        return "HTTP/1.1 " + std::to_string(response_.status);
    }
    return {};
}

void WebRequestHandle::abort() {
    if (done_) return;
    // The flag stays set after the handle is done, so abortRequested() still tells an abort from
    // other endings; a reply that arrives later is dropped by complete().
    abortRequested_ = true;
    WebResponse r;
    r.networkError = "Request aborted";
    complete(std::move(r));
}

void WebRequestHandle::complete(WebResponse r) {
    if (done_) return;
    response_ = std::move(r);
    done_ = true;
}

void Web::appendPercentEncoded(std::string& out, std::string_view s, const PercentRule& rule) {
    const char* hex = rule.lowerHex ? "0123456789abcdef" : "0123456789ABCDEF";
    // Reading bytes as unsigned keeps c >> 4 within 0 to 15, where a negative char would index
    // outside the digits. Byte 0xE9 picks digits 14 and 9, giving "%E9".
    for (unsigned char c : s) {
        if (rule.keep && rule.keep(c)) {
            out += char(c);
        } else if (c == ' ' && rule.spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

std::string Web::urlEncodeForm(const std::vector<WebFormField>& fields) {
    std::string out;
    bool first = true;
    for (const auto& f : fields) {
        // Files are skipped before the separator is written, so a=1, a file and b=2 give
        // "a=1&b=2".
        if (f.isFile) continue;
        if (!first) out += '&';
        first = false;
        Web::appendPercentEncoded(out, f.name, kFormRule);
        out += '=';
        Web::appendPercentEncoded(out, f.value, kFormRule);
    }
    return out;
}

}  // namespace platform
