#pragma once
// The in-world billboard ad helper: house creatives, the rotation of billboard
// networks and the video billboard networks. No billboard network is present
// in this build, so the rebuilds below keep nothing yet.
#include <string>

#include "platform/Scene.h"

namespace davazi::sdk {

class AdCanvasHelper : public platform::Component {
public:
    // The live helper, or null while none exists.
    static AdCanvasHelper* Instance;

    void Awake() override;
    void OnDestroy() override;

    // Rebuilds the house billboard creatives from "adcanvas_v1_6x5".
    void configDefault();
    // Rebuilds the rotation of billboard networks from ','-separated network codes.
    void initListAdcanvas(const std::string& datalist);
    // Rebuilds the list of video billboard networks from ','-separated codes.
    void initListVideo(const std::string& datalist);
};

}  // namespace davazi::sdk
