#pragma once
// The no-connection popup: a title and a message over the game; closing it is
// the resource's business.
#include <string>

#include "platform/Scene.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

class PopupNoConnectionCtr : public platform::Component {
public:
    platform::Handle<platform::ui::Text> title;
    platform::Handle<platform::ui::Text> msgtxt;

    static constexpr const char* kDefaultTitle = "Warning!";
    static constexpr const char* kDefaultMsg =
        "Can't load new levels from server. Please check the connection and try again";

    // Covers the parent and shows the texts; a text shorter than 6 characters
    // gives the built-in one.
    void show(const std::string& ti, const std::string& msg);
};

}  // namespace davazi::sdk
