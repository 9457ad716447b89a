#pragma once
// Web requests. A request is described by a `WebRequest` record and sent with
// `Web::send`; the caller keeps the returned handle and sees the outcome on it,
// on the main thread, once `done()` is true. A routine waits for it with
//   auto h = platform::Web::send(std::move(req));
//   co_await platform::Web::untilDone(*h);
// The transfer runs while frames run (the host pumps it at the frame's
// web-request step); no callback is made from another thread.
//
// Time-outs run on the engine's unscaled clock, as every other wait does, not on
// the wall clock: a request whose time-out has passed on that clock when the
// frame pumps it ends with a time-out error. Tests drive it with frames.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Routine.h"

namespace platform {

enum class HttpMethod { GET, POST };

// One field of a form. A file field carries its content and the file name the
// server sees; a text field carries `value`.
struct WebFormField {
    std::string name;
    std::string value;
    bool isFile = false;
    std::string fileName;
    std::vector<std::uint8_t> fileBytes;
    std::string contentType;  // of a file part; empty: "application/octet-stream"
};

struct WebRequest {
    HttpMethod method = HttpMethod::GET;
    std::string url;
    // Extra request headers, sent in this order ("Name", "value").
    std::vector<std::pair<std::string, std::string>> headers;
    // Raw body (POST). `contentType`, when not empty, is sent as "Content-Type".
    std::vector<std::uint8_t> body;
    std::string contentType;
    // A form (POST): when any field is a file, a multipart/form-data body;
    // otherwise the fields URL-encoded as application/x-www-form-urlencoded.
    // A non-empty form takes the place of `body`.
    std::vector<WebFormField> form;
    // Whole seconds of unscaled engine time for the whole transfer (checked at
    // each frame's web-request step); 0 or less: no time-out.
    int timeoutSeconds = 0;
    // Whether the reply body is kept (false: it is read and dropped).
    bool keepBody = true;
    // Redirects followed at most (0: none).
    int maxRedirects = 10;
};

// What came back.
struct WebResponse {
    // Connection, protocol or time-out failure; empty when a reply was received.
    std::string networkError;
    long status = 0;
    std::string statusLine;  // e.g. "HTTP/1.1 404 Not Found"; may be empty
    std::vector<std::pair<std::string, std::string>> headers;  // of the last reply, in order
    std::vector<std::uint8_t> body;
};

// Shared between the caller and the host. Read on the main thread.
class WebRequestHandle {
public:
    explicit WebRequestHandle(WebRequest request) : request_(std::move(request)) {}

    const WebRequest& request() const { return request_; }
    bool done() const { return done_; }

    // The connection-level failure text, empty when a reply came.
    const std::string& networkError() const { return response_.networkError; }
    // The HTTP status of the reply (0 when none came).
    long status() const { return response_.status; }
    const std::vector<std::pair<std::string, std::string>>& headers() const { return response_.headers; }
    // The first reply header of that name, compared without regard to ASCII case.
    std::optional<std::string> header(std::string_view name) const;
    const std::vector<std::uint8_t>& body() const { return response_.body; }
    std::string text() const { return std::string(response_.body.begin(), response_.body.end()); }

    // Done, no network error and a status below 400.
    bool succeeded() const { return done_ && response_.networkError.empty() && response_.status < 400; }
    // Empty on success; else the network error text, or the status line (or
    // "HTTP/1.1 <status>") for an error status.
    std::string error() const;

    // Ends the request now: it is done with the network error "Request aborted".
    // Nothing happens when it is already done.
    void abort();

    // Host side: the transfer ended with `r`. Later calls are ignored.
    void complete(WebResponse r);
    bool abortRequested() const { return abortRequested_; }

private:
    WebRequest request_;
    WebResponse response_;
    bool done_ = false;
    bool abortRequested_ = false;
};

struct Web {
    // Starts the request. Never throws: a request that cannot be started comes
    // back done with its network error.
    static std::shared_ptr<WebRequestHandle> send(WebRequest request);
    // Requests still in flight (main thread).
    static int inFlight();
    // A routine's wait for the request to end. The caller keeps the handle alive
    // until the wait is over.
    static WaitUntil untilDone(const WebRequestHandle& h) {
        const WebRequestHandle* request = &h;
        auto done = [request] { return request->done(); };
        return WaitUntil{done};
    }
    // Helpers shared by the form encoders.
    static std::string urlEncodeForm(const std::vector<WebFormField>& fields);

    // Percent-encoding, the one encoder of every URL and form text: each byte
    // that `keep` accepts stays, a space becomes "+" when `spaceAsPlus`, every
    // other byte becomes "%XX" (hex digits upper-case unless `lowerHex`).
    struct PercentRule {
        bool (*keep)(unsigned char c) = nullptr;
        bool spaceAsPlus = false;
        bool lowerHex = false;
    };
    static void appendPercentEncoded(std::string& out, std::string_view s, const PercentRule& rule);
    static std::string percentEncode(std::string_view s, const PercentRule& rule) {
        std::string out;
        out.reserve(s.size());
        appendPercentEncoded(out, s, rule);
        return out;
    }
    // Letters and digits, which every rule keeps.
    static bool isAsciiAlnum(unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
};

}  // namespace platform
