#pragma once
// The Facebook account facade (sign-in, sharing, events). Every operation is
// empty on this platform and no callback is ever called. The first instance is
// registered and kept across scene changes; a later one removes its own object.
#include <functional>
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/Scene.h"

namespace davazi::sdk {

// Sign-in answer: (status, Facebook id, token, display name).
using onLoginFB = std::function<void(int status, const std::string& fbid, const std::string& fbtoken,
                                     const std::string& disname)>;

class FBHelper : public platform::Component {
public:
    // The registered instance; cleared when it is destroyed.
    static FBHelper* Instance;
    static constexpr const char* key_public_permission = "publish_to_groups";

    bool isCallInit = false;
    onLoginFB _callbackLogin;
    bool isGetProfile = false;
    int flagLogin = 0;

    void Awake() override;
    void Start() override {}
    void OnApplicationPause(bool paused) override {}
    void OnDestroy() override;

    void FacebookGameRequest() {}
    void shareLink(const std::string& title, const std::string& des, const std::string& url) {}
    void shareFeed(const std::string& nameGame, const std::string& title, const std::string& des,
                   const std::string& url, const std::string& urlImage) {}
    void shareScreenShoot(const std::string& caption) {}
    void _shareLink(const std::string& title, const std::string& des, const std::string& url) {}
    void _shareFeed(const std::string& nameGame, const std::string& title, const std::string& des,
                    const std::string& url, const std::string& urlImage) {}
    void _sharescreenshoot(const std::string& caption, std::shared_ptr<platform::Texture2D> texture) {}
    void loginWithReadPermissions(onLoginFB callback, bool getProfile) {}
    void loginWithPublishAction2Step(onLoginFB callback, bool getProfile) {}
    void logEvent(const std::string& title) {}
    void logEvent(const std::string& name, const std::string& parameter, int value) {}
    void logEvent(const std::string& name, const std::string& parameter, const std::string& value) {}
};

}  // namespace davazi::sdk
