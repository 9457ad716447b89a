#include "foundation/DownLoadUtil.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "foundation/ImageLoader.h"
#include "foundation/TextUtil.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Web.h"

namespace davazi::sdk {

DownLoadUtil* DownLoadUtil::Instance = nullptr;

TANDREL_PROCESS_RESET(resetDownLoadUtilStatics) { DownLoadUtil::Instance = nullptr; }

namespace {

DownLoadUtil* liveDownloader() {
    DownLoadUtil* d = DownLoadUtil::Instance;
    return (d && !d->isDestroyed()) ? d : nullptr;
}

// A path taken apart lexically: "." and empty segments dropped, ".." applied.
struct LexicalPath {
    bool absolute = false;
    std::vector<std::string_view> segments;
};

LexicalPath lexical(std::string_view p) {
    LexicalPath out;
    out.absolute = !p.empty() && p.front() == '/';
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        const std::string_view seg = p.substr(start, end - start);
        if (seg == "..") {
            if (!out.segments.empty() && out.segments.back() != "..")
                out.segments.pop_back();
            else if (!out.absolute)
                out.segments.push_back(seg);  // above a relative start: stays outside
        } else if (!seg.empty() && seg != ".") {
            out.segments.push_back(seg);
        }
        start = end + 1;
    }
    return out;
}

// `path` with its ".." segments resolved, when it names something strictly
// inside the persistent data folder; none otherwise (also with no data folder).
std::optional<std::string> insideDataFolder(const std::string& path) {
    const std::string root = platform::Application::persistentDataPath();
    if (root.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    const LexicalPath r = lexical(root);
    const LexicalPath t = lexical(path);
    if (r.absolute != t.absolute || t.segments.size() <= r.segments.size()) return std::nullopt;
    for (std::size_t i = 0; i < r.segments.size(); ++i)
        if (r.segments[i] != t.segments[i]) return std::nullopt;
    if (!t.absolute && !t.segments.empty() && t.segments.front() == "..") return std::nullopt;
    std::string out = t.absolute ? "/" : "";
    for (std::size_t i = 0; i < t.segments.size(); ++i) {
        if (i) out += '/';
        out += t.segments[i];
    }
    return out;
}

}  // namespace

std::string DownLoadUtil::pathCache() { return platform::Application::persistentDataPath() + "/caches"; }

void DownLoadUtil::checkDirecCache() {
    const std::string dir = pathCache() + "/";
    try {
        if (!platform::Files::exists(dir)) platform::Files::createDirectories(dir);
    } catch (const std::runtime_error& e) {  // the file layer's errors
        platform::Debug::Log(std::string("mysdk: ex=") + e.what());
    }
}

void DownLoadUtil::Awake() {
    if (Instance) return;
    Instance = this;
    _cb = nullptr;
}

void DownLoadUtil::OnEnable() {
    // Downloads that arrived while the object was inactive wait here.
    if (!isloading && !listLoad.empty()) startNext();
}

void DownLoadUtil::OnDisable() {
    // Deactivation and destroy end the routine of the download in progress: its
    // caller gets its answer now, and the next download does not wait for ever.
    if (isloading && (isDestroyed() || !gameObject().activeInHierarchy())) {
        isloading = false;
        platform::Debug::Log("mysdk: DownLoadUtil err=stopped");
        answer(-1, -1);
    }
}

void DownLoadUtil::OnDestroy() {
    // Waiting downloads can no longer run: each caller is told so.
    auto waiting = std::move(listLoad);
    listLoad.clear();
    for (auto& e : waiting) {
        if (!e.cb) continue;
        try {
            e.cb(-1);
        } catch (const std::exception& ex) {
            platform::Debug::LogError(std::string("mysdk: DownLoadUtil err callback err=") + ex.what());
        }
    }
    if (Instance == this) Instance = nullptr;
}

void DownLoadUtil::downloadText(const std::string& url, const std::string& path, onDownloadFile cb) {
    request("downloadText", url, path, 0, std::move(cb));
}

void DownLoadUtil::downloadImg(const std::string& url, const std::string& path, onDownloadFile cb) {
    request("downloadImg", url, path, 1, std::move(cb));
}

void DownLoadUtil::downloadData(const std::string& url, const std::string& path, onDownloadFile cb) {
    request("downloadData", url, path, 2, std::move(cb));
}

void DownLoadUtil::request(const char* kind, const std::string& url, const std::string& path, int typeData,
                           onDownloadFile cb) {
    platform::Debug::Log(std::string("mysdk: ") + kind + "=" + url);
    DownLoadUtil* d = liveDownloader();
    if (!d) return;
    if (path.size() <= 2) {
        const std::string target = pathCache() + "/" + ImageLoader::url2nameData(url, typeData);
        if (platform::Files::exists(target)) {
            if (cb) cb(1);
            return;
        }
        d->doDownloadData(url, target, typeData, std::move(cb));
        return;
    }
    d->doDownloadData(url, path, typeData, std::move(cb));
}

void DownLoadUtil::doDownloadData(const std::string& url, const std::string& path, int typeData,
                                  onDownloadFile cb) {
    const auto target = insideDataFolder(path);
    if (!target) {
        platform::Debug::LogError("mysdk: DownLoadUtil err path outside the data folder=" + path);
        if (cb) cb(-1);
        return;
    }
    if (isDestroyed()) {
        if (cb) cb(-1);
        return;
    }
    if (isloading || !gameObject().activeInHierarchy()) {
        platform::Debug::Log("mysdk: DownLoadUtil-doDownloadData: pending");
        listLoad.push_back({url, *target, typeData, std::move(cb)});
        return;
    }
    isloading = true;
    _cb = std::move(cb);
    StartCoroutine(download(url, *target, typeData));
}

void DownLoadUtil::startNext() {
    if (listLoad.empty()) return;
    Object4DownloadUtil next = std::move(listLoad.front());
    listLoad.pop_front();
    doDownloadData(next.url, next.path, next.typeData, std::move(next.cb));
}

// Calls the callback of the download in progress once; it is cleared first, so
// nothing can answer that caller again. A failure inside the callback is logged.
void DownLoadUtil::answer(int state, int typeData) {
    onDownloadFile cb = std::move(_cb);
    _cb = nullptr;
    if (!cb) return;
    try {
        cb(state);
    } catch (const std::exception& e) {
        if (state == 1) {
            platform::Debug::Log("mysdk: DownLoadUtil err write file err=" + std::to_string(typeData));
            platform::Debug::Log(std::string("mysdk: DownLoadUtil err write file err=") + e.what());
        } else {
            platform::Debug::LogError(std::string("mysdk: DownLoadUtil err callback err=") + e.what());
        }
    }
}

platform::Routine DownLoadUtil::download(std::string url, std::string path, int typeData) {
    platform::Debug::Log("mysdk: DownLoadUtil=" + url + ", type=" + std::to_string(typeData));
    platform::WebRequest req;
    req.url = url;
    auto web = platform::Web::send(std::move(req));
    co_await platform::Web::untilDone(*web);
    isloading = false;
    if (web->succeeded()) {
        bool written = false;
        try {
            checkDirecCache();
            // A text goes to disk as UTF-8 (ill-formed bytes become U+FFFD), an
            // image or data as received; a temporary file is renamed over the
            // target, so a reader never sees half a file.
            const auto& body = web->body();
            std::string bytes(body.begin(), body.end());
            if (typeData == 0) bytes = text::toValidUtf8(bytes);
            platform::Files::writeAtomic(path, bytes);
            written = true;
        } catch (const std::exception& e) {
            platform::Debug::Log("mysdk: DownLoadUtil err write file err=" + std::to_string(typeData));
            platform::Debug::Log(std::string("mysdk: DownLoadUtil err write file err=") + e.what());
        }
        if (written) {
            platform::Debug::Log("mysdk: DownLoadUtil done 1");
            answer(1, typeData);
        } else {
            answer(-1, typeData);
        }
    } else {
        platform::Debug::Log("mysdk: DownLoadUtil err=" + web->error());
        answer(-1, typeData);
    }
    if (!listLoad.empty()) startNext();
}

}  // namespace davazi::sdk
