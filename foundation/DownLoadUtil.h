#pragma once
// Files fetched from the web, one download at a time, into the download cache
// or to an explicit path inside the app's data folder. Each request is answered
// once: 1 when the file is ready, -1 when the download or the write failed (or
// the path lies outside the data folder). Main thread only.
#include <deque>
#include <functional>
#include <string>

#include "platform/Routine.h"
#include "platform/Scene.h"

namespace davazi::sdk {

using onDownloadFile = std::function<void(int)>;

// One waiting download.
struct Object4DownloadUtil {
    std::string url;
    std::string path;
    int typeData = 0;  // 0 text, 1 image, 2 data
    onDownloadFile cb;
};

class DownLoadUtil : public platform::Component {
public:
    // The first downloader created; later ones stay unregistered.
    static DownLoadUtil* Instance;

    // The download cache folder: the persistent data folder + "/caches" (no
    // trailing "/").
    static std::string pathCache();
    // Creates the cache folder when missing. A file-system error is logged as
    // "mysdk: ex=" + its text; anything else reaches the caller.
    static void checkDirecCache();

    // A `path` of at most 2 characters means the cache file of the address, and
    // an existing one answers 1 at once; a longer one is always downloaded anew.
    // Nothing (and no answer) without a registered downloader.
    static void downloadText(const std::string& url, const std::string& path, onDownloadFile cb);
    static void downloadImg(const std::string& url, const std::string& path, onDownloadFile cb);
    static void downloadData(const std::string& url, const std::string& path, onDownloadFile cb);

    // Starts the download, or queues it behind the one in progress. A path
    // outside the persistent data folder is answered -1 at once.
    void doDownloadData(const std::string& url, const std::string& path, int typeData, onDownloadFile cb);

    onDownloadFile _cb;
    bool isloading = false;
    std::deque<Object4DownloadUtil> listLoad;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void request(const char* kind, const std::string& url, const std::string& path, int typeData,
                        onDownloadFile cb);
    platform::Routine download(std::string url, std::string path, int typeData);
    void answer(int state, int typeData);
    void startNext();
};

}  // namespace davazi::sdk
