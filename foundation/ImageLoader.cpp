/*
 * Answers image requests one at a time, from the cache folder when the file is there and from the
 * network otherwise. The static calls pass to the registered loader, which either queues a request
 * in listLoad or puts its callback in _cbTT or _cbSP and starts the loadImage routine. isloading
 * marks a request in progress, and draining_ marks that a caller further up the stack will go on
 * with the queue. Each routine that runs to its end calls drainQueue, which is how the next
 * waiting request gets started.
 */
#include "foundation/ImageLoader.h"

#include <cstdint>
#include <exception>
#include <string_view>

#include "foundation/DownLoadUtil.h"
#include "foundation/FileHandler.h"
#include "foundation/TextUtil.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Web.h"

namespace davazi::sdk {

namespace {

// The longest file name the file systems we run on accept, in bytes.
// Cache files are written through a temporary "<name>.tmp", which must fit too.
constexpr std::size_t kMaxFileName = 255 - 4;

// Turns each three bytes into four characters of six bits: "cat" becomes "Y2F0". The casts to
// uint8_t keep bytes above 127 from being sign-extended over their neighbours where char is
// signed.
std::string base64(std::string_view in) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for every started group of three: 5 bytes reserve (5 + 2) / 3 * 4 = 8.
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(in[i])) << 16 | std::uint32_t(std::uint8_t(in[i + 1])) << 8 |
                                std::uint32_t(std::uint8_t(in[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes left over are filled up with "=" to four characters: "a" gives "YQ==" and
    // "at" gives "YXQ=".
    const std::size_t rest = in.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(in[i])) << 16;
        if (rest == 2) v |= std::uint32_t(std::uint8_t(in[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// 64-bit FNV-1a: stable across runs and builds, so a hashed name stays found.
std::uint64_t fnv1a64(std::string_view s) {
    // Changing this start value, the multiplier or the xor-then-multiply order would give long
    // addresses new names, and their saved files would no longer be found. The multiplication is
    // meant to wrap at 64 bits.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : s) {
        h ^= std::uint8_t(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool isAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// For example "a/b.png" splits into "a/b" and ".png" and gives "YS9i.png". The result depends only
// on the arguments, so the same address finds its file again in a later run.
std::string ImageLoader::url2nameData(const std::string& url, int typeData) {
    const std::size_t len = url.size();
    const std::size_t dot = url.rfind('.');
    std::string_view base = url;
    std::string ext;
    // Only a short extension of letters and digits is kept: anything else ("/",
    // "?", "&" ...) would reach the file system as part of the name.
    if (dot != std::string::npos) {
        // Counts the characters after the last dot. "pic.jpg?v=1" has seven there, so it keeps no
        // extension of its own: the whole text is encoded and the default is added.
        const std::size_t n = len - dot - 1;
        if (n >= 2 && n <= 4) {
            bool ok = true;
            for (std::size_t k = dot + 1; k < len; ++k) ok = ok && isAsciiAlnum(url[k]);
            if (ok) {
                ext = url.substr(dot);
                base = std::string_view(url).substr(0, dot);
            }
        }
    }
    if (ext.empty()) ext = typeData == 1 ? ".jpg" : typeData == 0 ? ".txt" : ".dat";

    // The extension is left out of the encoded part and added after the replacement below. A "/"
    // from the Base64 alphabet has to go, because it would be read as a folder separator.
    std::string name = base64(base);
    for (char& c : name)
        if (c == '/') c = '_';
    name += ext;
    if (name.size() <= kMaxFileName) return name;

    // Too long for one file name. "-" never occurs in the Base64 form, so a hashed
    // name cannot meet an ordinary one.
    static constexpr char kHex[] = "0123456789abcdef";
    // Hashes the whole address, extension included, not just the part that was encoded.
    std::uint64_t h = fnv1a64(url);
    std::string hex(16, '0');
    // Fills from the last digit backwards, four bits at a time, so leading zeros stay and the
    // length is fixed: a hash of 0x1a ends in "1a" after fourteen zeros.
    for (int k = 15; k >= 0; --k, h >>= 4) hex[std::size_t(k)] = kHex[h & 15];
    return "fnv-" + hex + ext;
}


ImageLoader* ImageLoader::Instance = nullptr;
std::string ImageLoader::fbPictureService = "https://graph.facebook.com";

// The address here must stay equal to the initial value above, or a reset process would start with
// a different service.
TANDREL_PROCESS_RESET(resetImageLoaderStatics) {
    ImageLoader::Instance = nullptr;
    ImageLoader::fbPictureService = "https://graph.facebook.com";
}

namespace {

// Also turns away a loader that is still registered but already marked destroyed.
ImageLoader* liveLoader() {
    ImageLoader* l = ImageLoader::Instance;
    return (l && !l->isDestroyed()) ? l : nullptr;
}

}  // namespace

void ImageLoader::Awake() {
    // A second loader leaves here without touching the registered one.
    if (Instance) return;
    Instance = this;
    listLoad.clear();
    _cbTT = nullptr;
    _cbSP = nullptr;
}

void ImageLoader::OnEnable() {
    // Requests that arrived while the object was inactive wait here.
    drainQueue();
}

// Waiting requests are kept in listLoad for OnEnable. Disabling only the component, with its
// object still active, leaves isloading as it is.
void ImageLoader::OnDisable() {
    // Deactivation and destroy end the routine of the request in progress; it
    // is not answered, and the next request must not wait behind it for ever.
    if (isloading && (isDestroyed() || !gameObject().activeInHierarchy())) isloading = false;
}

void ImageLoader::OnDestroy() {
    // Only the registered loader clears the pointer, so destroying a spare one does not cut off
    // requests.
    if (Instance == this) Instance = nullptr;
}

void ImageLoader::loadImageTexture(const std::string& url, int w, int h, onLoadImageTexture cb) {
    if (auto* l = liveLoader()) l->_loadimageTexture(url, w, h, std::move(cb));
}

void ImageLoader::LoadImageSprite(const std::string& url, int w, int h, onLoadImageSprite cb) {
    if (auto* l = liveLoader()) l->_loadimageSprite(url, w, h, std::move(cb));
}

void ImageLoader::loadImageFB(const std::string& fbId, onLoadImageSprite s, int w, int h) {
    // The size is part of the address and so of the cache name, which keeps different sizes of one
    // picture in separate files.
    const std::string url = fbPictureService + "/" + fbId + "/picture?width=" + std::to_string(w) +
                            "&height=" + std::to_string(h);
    LoadImageSprite(url, w, h, [s = std::move(s)](std::shared_ptr<platform::Sprite> sp) {
        if (s) s(std::move(sp));
    });
}

void ImageLoader::_loadimageTexture(const std::string& url, int w, int h, onLoadImageTexture cb) {
    if (isloading || !gameObject().activeInHierarchy()) {
        // The record keeps its own callback; _cbTT still belongs to the request in progress.
        listLoad.push_back({url, std::move(cb), nullptr, true, w, h});
        return;
    }
    // Must be set before startImage, because a cached image is answered before that call returns.
    _cbTT = std::move(cb);
    startImage(url, true, w, h);
}

void ImageLoader::_loadimageSprite(const std::string& url, int w, int h, onLoadImageSprite cb) {
    if (isloading || !gameObject().activeInHierarchy()) {
        listLoad.push_back({url, nullptr, std::move(cb), false, w, h});
        return;
    }
    _cbSP = std::move(cb);
    startImage(url, false, w, h);
}

namespace {

// Sets a flag for a scope and clears it again, also when the scope throws.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    // Clears to false instead of restoring the former value, so a scope must only be opened while
    // the flag is false. Both users test draining_ first.
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};

}  // namespace

void ImageLoader::startImage(const std::string& url, bool isTexture, int w, int h) {
    if (isDestroyed()) return;
    isloading = true;
    // A cached image is answered inside StartCoroutine and its routine ends
    // there; the requests waiting behind it are started by the loop below, not
    // from inside that routine.
    if (draining_) {
        // Without a valid routine nothing later would clear isloading, and every further request
        // would wait in the queue.
        if (!StartCoroutine(loadImage(url, isTexture, w, h)).valid()) isloading = false;
        return;
    }
    {
        FlagScope starting(draining_);
        if (!StartCoroutine(loadImage(url, isTexture, w, h)).valid()) isloading = false;
    }
    // Has to stay outside the block above: while draining_ is set, drainQueue returns at once and
    // the waiting requests would not be started.
    drainQueue();
}

// Starts the waiting requests in order for as long as each is answered at once;
// a download in progress (or an inactive or destroyed loader) stops the loop,
// and the end of that download comes back here.
void ImageLoader::drainQueue() {
    if (draining_) return;  // the loop further up the stack goes on with the queue
    // While this is held, startImage takes its short branch and returns to this loop, so the stack
    // stays flat however many cached images are waiting.
    FlagScope draining(draining_);
    while (!isloading && !listLoad.empty() && !isDestroyed() && gameObject().activeInHierarchy()) startNext();
}

void ImageLoader::startNext() {
    if (listLoad.empty()) return;
    // Taken out of the queue before it starts, because the callback may add requests to listLoad
    // while this one is running.
    Object4Imageloadder next = std::move(listLoad.front());
    listLoad.pop_front();
    if (next.isTexture)
        _loadimageTexture(next.url, next.wImg, next.hImg, std::move(next.cbTT));
    else
        _loadimageSprite(next.url, next.wImg, next.hImg, std::move(next.cbSP));
}

void ImageLoader::answer(bool isTexture, const std::shared_ptr<platform::Texture2D>& texture) {
    // A failing callback must not stall the requests queued behind it.
    try {
        if (isTexture) {
            if (_cbTT) _cbTT(texture);
        } else {
            // The sprite is built only when there is a callback to receive it.
            if (_cbSP) _cbSP(CreateSprite(texture));
        }
    } catch (const std::exception& e) {
        platform::Debug::LogError(std::string("mysdk: ImageLoader callback err=") + e.what());
    }
}

// The address is taken by value because the routine outlives its caller: when it resumes after the
// download, the queue record that held the string is gone.
platform::Routine ImageLoader::loadImage(std::string imageUrl, bool isTexture, int w, int h) {
    // Type 1 makes ".jpg" the default extension. The extension says nothing about the content, as
    // saved files are PNG under any name.
    const std::string name = url2nameData(imageUrl, 1);
    if (platform::Files::exists(DownLoadUtil::pathCache() + "/" + name)) {
        // Cleared on both branches before the drainQueue call at the end, whose loop does not run
        // while it is set.
        isloading = false;
        if (isTexture ? bool(_cbTT) : bool(_cbSP)) {
            std::shared_ptr<platform::Texture2D> texture;
            try {
                texture = loadTexttureFromCache(name, w, h);
            } catch (const std::exception& e) {
                platform::Debug::LogError(std::string("mysdk: ImageLoader read cache err=") + e.what());
            }
            // The texture is still null if the read threw or the file has vanished since the
            // check. The request then goes unanswered, but the queue moves on.
            if (texture) answer(isTexture, texture);
        }
    } else {
        platform::WebRequest req;
        req.url = imageUrl;
        auto web = platform::Web::send(std::move(req));
        // The routine pauses here with isloading still set, so requests arriving meanwhile are
        // queued.
        co_await platform::Web::untilDone(*web);
        isloading = false;
        std::shared_ptr<platform::Texture2D> texture;
        if (web->succeeded()) {
            // The requested w and h play no part in a download; they are only used to create the
            // texture on the cache path.
            auto tex = std::make_shared<platform::Texture2D>();
            if (platform::Image::LoadImage(*tex, web->body()))
                texture = std::move(tex);
            else
                platform::Debug::Log("mysdk: ImageLoader err=not an image: " + imageUrl);
        } else {
            platform::Debug::Log("mysdk: ImageLoader err=" + web->error());
        }
        // A failed download or undecodable data is neither answered nor saved, so a later request
        // for the address tries the network again.
        if (texture) {
            answer(isTexture, texture);
            saveTextturetocache(texture, name);
        }
    }
    // Does nothing when the routine ended inside startImage or drainQueue, since draining_ is set
    // then; after a real download it starts the next request.
    drainQueue();
}

std::shared_ptr<platform::Texture2D> ImageLoader::loadTexttureFromCache(const std::string& name, int w, int h) {
    const std::string path = DownLoadUtil::pathCache() + "/" + name;
    if (!platform::Files::exists(path)) return nullptr;
    auto texture = std::make_shared<platform::Texture2D>(w, h);
    platform::Image::LoadImage(*texture, FileHandler::readBytes(path));
    return texture;
}

namespace {

void writePng(const std::shared_ptr<platform::Texture2D>& texture, const std::string& path) {
    // These settings go onto the texture passed in, not a copy, so whoever else holds it gets
    // Point filtering and clamping too.
    texture->filterMode = platform::FilterMode::Point;
    texture->wrapMode = platform::TextureWrapMode::Clamp;
    texture->Apply();
    const auto png = platform::Image::encodePng(*texture);
    // Built from the byte range, not from a C string, so zero bytes in the PNG data are kept.
    platform::Files::writeAtomic(path, std::string(png.begin(), png.end()));
}

}  // namespace

void ImageLoader::saveTextturetocache(const std::shared_ptr<platform::Texture2D>& texture, const std::string& name) {
    if (!texture) return;
    try {
        // Stands before the write and inside the try, so a failure of either step is logged and
        // does not reach the loading routine.
        DownLoadUtil::checkDirecCache();
        writePng(texture, DownLoadUtil::pathCache() + "/" + name);
    } catch (const std::exception& e) {
        platform::Debug::LogError(std::string("mysdk: ImageLoader-saveTextturetocache err=") + e.what());
    }
}

void ImageLoader::SaveTexture(const std::shared_ptr<platform::Texture2D>& texture, const std::string& name) {
    if (!texture) return;
    try {
        // LoadSprite builds the same path from a name, so a texture saved here can be read back
        // with it.
        writePng(texture, platform::Application::persistentDataPath() + "/" + name + ".png");
    } catch (const std::exception& e) {
        platform::Debug::LogError(std::string("mysdk: ImageLoader-SaveTexture err=") + e.what());
    }
}

std::shared_ptr<platform::Sprite> ImageLoader::CreateSprite(const std::shared_ptr<platform::Texture2D>& texture) {
    if (!texture) return nullptr;
    return std::make_shared<platform::Sprite>(platform::Image::CreateSprite(
        texture, platform::Rect{0, 0, float(texture->width), float(texture->height)}, platform::Vector2{0, 0}));
}

void ImageLoader::LoadSprite(const std::string& name, int width, int height, const onLoadImageSprite& action) {
    const std::string path = platform::Application::persistentDataPath() + "/" + name + ".png";
    if (!platform::Files::exists(path)) return;
    auto texture = std::make_shared<platform::Texture2D>(width, height);
    platform::Image::LoadImage(*texture, FileHandler::readBytes(path));
    if (action) action(CreateSprite(texture));
}

// The arguments are copies because the routine uses them again after waiting for the download.
platform::Routine ImageLoader::LoadSprite(std::string path, std::string name, int width, int height,
                                          onLoadImageSprite action) {
    if (!name.empty()) {
        LoadSprite(name, width, height, action);
        co_return;
    }
    const std::string lower = text::toLowerAscii(path);
    if (lower.find("http://") == std::string::npos && lower.find("https://") == std::string::npos &&
        lower.find("www") == std::string::npos)
        co_return;
    platform::WebRequest req;
    req.url = path;
    auto web = platform::Web::send(std::move(req));
    co_await platform::Web::untilDone(*web);
    // Like undecodable data below, a failed download ends the routine without calling the action.
    if (!web->succeeded()) co_return;
    auto texture = std::make_shared<platform::Texture2D>();
    if (!platform::Image::LoadImage(*texture, web->body())) co_return;
    if (action) action(CreateSprite(texture));
    SaveTexture(texture, name);
}
}  // namespace davazi::sdk
