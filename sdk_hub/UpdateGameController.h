#pragma once
// The update popup: optional (status 1, with a close button) or forced
// (status 2); Update opens the direct link or the store page of a package.
#include <string>

#include "platform/Scene.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class UpdateGameController : public platform::Component {
public:
    platform::Handle<platform::ui::Text> txtTitle;
    platform::Handle<platform::ui::Text> txtDes;
    // The close button's object.
    platform::Handle<platform::GameObject> btClose;
    // 1 optional, 2 forced.
    int statusUpdate = 0;
    // A store package id and a direct link.
    std::string gameidUpdate;
    std::string linkUpdate;

    // Nothing for a version below this app's; texts of 3 characters or fewer keep
    // the resource's texts.
    void showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                    const std::string& title, const std::string& des);
    void onClickUpdate();
    // Hides the popup and its parent.
    void onclickClose();
};

// A marker component without fields or behaviour.
class SDKUpdate : public platform::Component {};

}  // namespace davazi::sdk
