#pragma once
// Stand-ins for interstitial and rewarded ads when the game runs without a
// device: a panel object (adsEditor) whose child 0 is the interstitial panel and
// child 1 the rewarded panel.
//
// At start, when the scene holds no input event system, it activates its own
// child object named "EventSystem" so that the panels can be pressed.
#include "ads/orchestration/LoadingAdsCtr.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace davazi::sdk {

// The interstitial panel's widgets.
class FullEditorCtr : public platform::Component {
public:
    platform::Handle<platform::ui::Button> bt;
    platform::Handle<platform::ui::Image> img;
    platform::Handle<platform::ui::Text> txt;
};

// The rewarded panel's widgets.
class GiftEditorCtr : public platform::Component {
public:
    platform::Handle<platform::ui::Text> txt;
};

class AdsEditorCtr : public platform::Component {
public:
    // Scene values.
    platform::Handle<platform::GameObject> adsEditor;
    platform::Handle<FullEditorCtr> fullEditor;
    platform::Handle<GiftEditorCtr> giftEditor;
    platform::Handle<LoadingAdsCtr> loadingAdsCtr;

    bool isFullEditorLoaded = false;
    bool isFullEditorLoading = false;
    bool isGiftEditorLoaded = false;
    bool isGiftEditorLoading = false;

    void Start() override;

    void loadFullEditor();
    // Shows the panels' object with the interstitial panel, the rewarded one hidden.
    void showFullEditor();
    void loadGiftEditor();
    // Shows the panels' object with the rewarded panel, the interstitial one hidden.
    void showGiftEditor();

private:
    // Shows adsEditor and, of its first two children, `shown`; hides the other.
    void showPanel(int shown);
};

}  // namespace davazi::sdk
