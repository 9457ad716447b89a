// Web requests on libcurl's multi interface. Transfers advance only when the
// frame loop pumps them (the web-request step of each frame); nothing here runs
// on a thread of its own, so every handle completes on the main thread.
//
// A request's time-out runs on the engine's unscaled clock, like every other
// wait: the pump fails a transfer whose time-out has passed on that clock, so a
// test drives it with frames. libcurl's own (wall-clock) time-out is not used.
//
// While transfers are in flight the pump waits for socket activity for at most
// a couple of milliseconds, so that a frame loop running far faster than real
// time (tests) still gives the network real time to answer.
#include <cctype>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host/Host.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Time.h"
#include "platform/Web.h"

namespace platform {
namespace {

constexpr int kPollMillis = 2;

struct Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<WebRequestHandle> handle;
    WebResponse response;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    std::vector<std::uint8_t> body;  // kept alive while curl reads it
    char errbuf[CURL_ERROR_SIZE] = {};
    // Unscaled engine time at which the request fails; 0: never.
    double deadline = 0;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        if (mime) curl_mime_free(mime);
    }
};

struct State {
    CURLM* multi = nullptr;
    int stepId = 0;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

State& state() {
    static State s;
    return s;
}

bool ensureMulti() {
    auto& s = state();
    if (s.multi) return true;
    static const bool globalOk = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!globalOk) return false;
    s.multi = curl_multi_init();
    return s.multi != nullptr;
}

std::string trimLine(const char* data, std::size_t n) {
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

std::string trimSpaces(std::string s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::size_t onBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t len = size * n;
    if (t->handle->request().keepBody) t->response.body.insert(t->response.body.end(), data, data + len);
    return len;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t len = size * n;
    std::string line = trimLine(data, len);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new reply (after a redirect or a 100 Continue): its headers replace the last ones.
        t->response.headers.clear();
        t->response.statusLine = line;
    } else if (auto colon = line.find(':'); colon != std::string::npos && colon > 0) {
        t->response.headers.emplace_back(trimSpaces(line.substr(0, colon)), trimSpaces(line.substr(colon + 1)));
    }
    return len;
}

void finishWith(Transfer& t, CURLcode code) {
    if (code != CURLE_OK) {
        std::string text = t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code));
        t.response.networkError = text.empty() ? "Unknown network error" : text;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = status;
    t.handle->complete(std::move(t.response));
}

void removeTransfer(std::size_t i) {
    auto& s = state();
    curl_multi_remove_handle(s.multi, s.transfers[i]->easy);
    s.transfers.erase(s.transfers.begin() + std::ptrdiff_t(i));
}

void collectFinished() {
    auto& s = state();
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (std::size_t i = 0; i < s.transfers.size(); ++i) {
            if (s.transfers[i]->easy != msg->easy_handle) continue;
            // Keep the handle alive past the removal: completing may run nothing,
            // but the caller may have dropped its reference.
            auto keep = s.transfers[i]->handle;
            finishWith(*s.transfers[i], msg->data.result);
            removeTransfer(i);
            break;
        }
    }
}

// Fails the transfers whose time-out has passed on the engine clock.
void expireTimedOut() {
    auto& s = state();
    const double now = Time::unscaledTime();
    for (std::size_t i = s.transfers.size(); i-- > 0;) {
        Transfer& t = *s.transfers[i];
        if (t.deadline <= 0 || now < t.deadline) continue;
        auto keep = t.handle;
        WebResponse r;
        r.networkError = "Request timed out after " + std::to_string(t.handle->request().timeoutSeconds) + " s";
        t.handle->complete(std::move(r));
        removeTransfer(i);
    }
}

void pump() {
    auto& s = state();
    if (!s.multi) return;
    // Requests aborted by their caller leave at once.
    for (std::size_t i = s.transfers.size(); i-- > 0;)
        if (s.transfers[i]->handle->abortRequested()) removeTransfer(i);
    if (s.transfers.empty()) return;
    int running = 0;
    curl_multi_perform(s.multi, &running);
    collectFinished();
    if (running > 0) {
        curl_multi_poll(s.multi, nullptr, 0, kPollMillis, nullptr);
        curl_multi_perform(s.multi, &running);
        collectFinished();
    }
    expireTimedOut();
}

std::shared_ptr<WebRequestHandle> failed(std::shared_ptr<WebRequestHandle> h, std::string why) {
    WebResponse r;
    r.networkError = std::move(why);
    h->complete(std::move(r));
    return h;
}

// Whether `host` names this machine.
bool isLoopbackHost(std::string host) {
    for (auto& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    return host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos;
}

// The host part of a URL, or empty when it cannot be read.
std::string hostOf(const std::string& url) {
    std::string out;
    if (CURLU* u = curl_url()) {
        if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
            char* h = nullptr;
            if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) out = h;
            curl_free(h);
        }
        curl_url_cleanup(u);
    }
    return out;
}

// Checked again once connected (a redirect may lead elsewhere).
int loopbackOnlyCheck(void*, char* primaryIp, char*, int, int) {
    return isLoopbackHost(primaryIp ? primaryIp : "") ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

bool configure(Transfer& t) {
    const WebRequest& req = t.handle->request();
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errbuf);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (req.maxRedirects > 0) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(req.maxRedirects));
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);

    bool userContentType = false;
    for (const auto& [k, v] : req.headers) {
        t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
        std::string lower = k;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        if (lower == "content-type") userContentType = true;
    }

    if (req.method == HttpMethod::POST) {
        const bool hasFile = std::any_of(req.form.begin(), req.form.end(), [](const auto& f) { return f.isFile; });
        if (hasFile) {
            t.mime = curl_mime_init(e);
            for (const auto& f : req.form) {
                curl_mimepart* part = curl_mime_addpart(t.mime);
                curl_mime_name(part, f.name.c_str());
                if (f.isFile) {
                    curl_mime_data(part, reinterpret_cast<const char*>(f.fileBytes.data()), f.fileBytes.size());
                    curl_mime_filename(part, f.fileName.c_str());
                    curl_mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
                } else {
                    curl_mime_data(part, f.value.data(), f.value.size());
                }
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, t.mime);
        } else {
            std::string contentType = req.contentType;
            if (!req.form.empty()) {
                const std::string enc = Web::urlEncodeForm(req.form);
                t.body.assign(enc.begin(), enc.end());
                if (contentType.empty()) contentType = "application/x-www-form-urlencoded";
            } else {
                t.body = req.body;
            }
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.empty() ? "" : reinterpret_cast<const char*>(t.body.data()));
            // No implicit content type: only the one asked for goes out.
            if (!userContentType)
                t.headers = curl_slist_append(t.headers, contentType.empty() ? "Content-Type:"
                                                                             : ("Content-Type: " + contentType).c_str());
        }
        t.headers = curl_slist_append(t.headers, "Expect:");
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    if (host::Engine::settings().loopbackOnly) curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &loopbackOnlyCheck);
    return true;
}

}  // namespace

std::shared_ptr<WebRequestHandle> Web::send(WebRequest request) {
    auto handle = std::make_shared<WebRequestHandle>(std::move(request));
    try {
        // The device reports no network: nothing can be reached.
        if (Application::internetReachability() == NetworkReachability::NotReachable)
            return failed(handle, "Cannot connect to destination host (no network)");
        if (host::Engine::settings().loopbackOnly) {
            const std::string host = hostOf(handle->request().url);
            if (!isLoopbackHost(host))
                return failed(handle, "Cannot connect to destination host (this host reaches only its own machine: " +
                                          (host.empty() ? handle->request().url : host) + ")");
        }
        if (!ensureMulti()) return failed(handle, "Network layer unavailable");
        auto& s = state();
        if (s.stepId == 0) s.stepId = host::Engine::addFrameStep(host::Engine::Phase::WebRequests, [] { pump(); });
        auto t = std::make_unique<Transfer>();
        t->handle = handle;
        t->easy = curl_easy_init();
        if (!t->easy) return failed(handle, "Cannot create request");
        configure(*t);
        if (t->handle->request().timeoutSeconds > 0)
            t->deadline = Time::unscaledTime() + double(t->handle->request().timeoutSeconds);
        if (curl_multi_add_handle(s.multi, t->easy) != CURLM_OK) return failed(handle, "Cannot start request");
        s.transfers.push_back(std::move(t));
    } catch (const std::exception& e) {
        return failed(handle, e.what());
    }
    return handle;
}

int Web::inFlight() { return int(state().transfers.size()); }

}  // namespace platform

// A fresh process has no transfers: whatever was in flight is aborted.
TANDREL_PROCESS_RESET(resetWebRequests) {
    auto& s = platform::state();
    auto pending = std::move(s.transfers);
    s.transfers.clear();
    for (auto& t : pending) {
        if (s.multi) curl_multi_remove_handle(s.multi, t->easy);
        t->handle->abort();
    }
}
