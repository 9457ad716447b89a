#pragma once
// Remote images fetched one at a time into the download cache, and the naming
// rule of the download cache that the file and text downloaders share.
//
// A request whose cache file exists is answered before the request call
// returns; otherwise the image is downloaded, handed to the callback and then
// saved in the cache as PNG. A failed download answers nothing and the next
// waiting request starts. Waiting requests answered from the cache are started
// one after another in a loop, so a long queue never deepens the stack.
// Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace davazi::sdk {

using onLoadImageTexture = std::function<void(std::shared_ptr<platform::Texture2D>)>;
using onLoadImageSprite = std::function<void(std::shared_ptr<platform::Sprite>)>;

// One waiting request.
struct Object4Imageloadder {
    std::string url;
    onLoadImageTexture cbTT;
    onLoadImageSprite cbSP;
    bool isTexture = true;
    int wImg = 0;
    int hImg = 0;
};

class ImageLoader : public platform::Component {
public:
    // The first loader created; later ones stay unregistered.
    static ImageLoader* Instance;
    // The social network's picture service used by loadImageFB (no trailing "/").
    static std::string fbPictureService;

    // The cache file name of `url`: the Base64 text of the address (every "/"
    // turned into "_") followed by its own extension when that is a dot and 2 to
    // 4 ASCII letters or digits, else by the default of `typeData` (1 ".jpg",
    // 0 ".txt", anything else ".dat"). A name that would not leave room for a
    // temporary suffix within 255 bytes becomes a stable hash of the address
    // instead ("fnv-" + 16 hex digits + the extension).
    static std::string url2nameData(const std::string& url, int typeData);

    // Requests through the registered loader; nothing (and no answer) without one.
    static void loadImageTexture(const std::string& url, int w, int h, onLoadImageTexture cb);
    static void LoadImageSprite(const std::string& url, int w, int h, onLoadImageSprite cb);
    // The profile picture of a social-network user, as a sprite handed to `s`.
    static void loadImageFB(const std::string& fbId, onLoadImageSprite s, int w, int h);

    void _loadimageTexture(const std::string& url, int w, int h, onLoadImageTexture cb);
    void _loadimageSprite(const std::string& url, int w, int h, onLoadImageSprite cb);

    // A w x h texture decoded from the cache file `name` (the image's own size
    // wins; bytes that do not decode leave it blank), or none when the file is
    // missing. A file that cannot be read throws.
    std::shared_ptr<platform::Texture2D> loadTexttureFromCache(const std::string& name, int w, int h);
    // Saves the texture as PNG under `name` in the cache folder; errors are logged.
    void saveTextturetocache(const std::shared_ptr<platform::Texture2D>& texture, const std::string& name);
    // The same into the persistent data folder as name + ".png".
    static void SaveTexture(const std::shared_ptr<platform::Texture2D>& texture, const std::string& name);
    // A sprite over the whole texture with its pivot at (0, 0); none for none.
    static std::shared_ptr<platform::Sprite> CreateSprite(const std::shared_ptr<platform::Texture2D>& texture);
    // Reads persistent data folder + "/" + name + ".png" into a width x height
    // texture and hands `action` a sprite over it; nothing when the file is missing.
    static void LoadSprite(const std::string& name, int width, int height, const onLoadImageSprite& action);
    // A routine: as the immediate form when `name` is not empty; else, when `path`
    // is a web address, downloads it, hands `action` a sprite and saves the texture.
    platform::Routine LoadSprite(std::string path, std::string name, int width, int height, onLoadImageSprite action);

    // The request in progress and the waiting ones.
    onLoadImageTexture _cbTT;
    onLoadImageSprite _cbSP;
    bool isloading = false;
    std::deque<Object4Imageloadder> listLoad;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Routine loadImage(std::string imageUrl, bool isTexture, int w, int h);
    void startImage(const std::string& url, bool isTexture, int w, int h);
    void answer(bool isTexture, const std::shared_ptr<platform::Texture2D>& texture);
    void startNext();
    void drainQueue();

    // True while a request is being started or the queue is being drained
    // further up the stack: a routine that ends inside it leaves the next
    // request to that loop instead of starting it itself.
    bool draining_ = false;
};

}  // namespace davazi::sdk
