/*
 * Builds the splash bar and the system popups as trees of UI objects, and registers the builder
 * functions under resource paths. Each builder takes a parent, starts from an inactive root, adds
 * its widgets through the small helpers and returns the root. Where there is a controller, it goes
 * on the root and gets handles to the widgets, so those must exist before its fields are assigned.
 * Click listeners also hold handles, which they test on each click. The popups without a click
 * method of their own for closing hide the root directly.
 */
#include "sdk_hub/SdkPrefabs.h"

#include <array>
#include <string>

#include "platform/Resources.h"
#include "platform/UI.h"
#include "sdk_hub/PopupNoConnectionCtr.h"
#include "sdk_hub/PopupRateCtl.h"
#include "sdk_hub/SplashLoadingCtr.h"
#include "sdk_hub/UpdateGameController.h"

namespace davazi::sdk {

using platform::GameObject;
using platform::Vector2;
namespace ui = platform::ui;

namespace {

// A full-size root, built inactive so that its components are created once the
// builder has set their fields. The popups stay inactive until shown; the
// splash bar activates itself at the end of its builder.
GameObject* makeRoot(const std::string& name, GameObject* parent) {
    GameObject* o = ui::createObject(name, parent);
    o->SetActive(false);
    o->GetComponent<ui::RectTransform>()->stretch();
    return o;
}

// Anchors are fractions of the parent with y growing upwards: the titles stand at 0.85 and the
// bottom buttons at 0.15. The size is in the parent's layout units.
GameObject* makeBox(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size) {
    GameObject* o = ui::createObject(name, parent);
    o->GetComponent<ui::RectTransform>()->place(anchor, size);
    return o;
}

ui::Image* makeImage(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size) {
    return makeBox(name, parent, anchor, size)->AddComponent<ui::Image>();
}

ui::Text* makeText(const std::string& name, GameObject* parent, Vector2 anchor, const std::string& text) {
    auto* t = makeBox(name, parent, anchor, {800, 120})->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = 40;
    t->alignment = ui::TextAnchor::MiddleCenter;
    // A label gives up the pointer, so it can't take a tap meant for something beneath it.
    t->raycastTarget = false;
    return t;
}

// A button with its own image (the raycast target).
ui::Button* makeButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 size) {
    GameObject* o = makeBox(name, parent, anchor, size);
    o->AddComponent<ui::Image>();
    return o->AddComponent<ui::Button>();
}

// The dimmed full-screen background and the centred panel (child 0).
GameObject* makePanel(GameObject* root) {
    // Black at 0.6 opacity keeps the scene behind the popup faintly visible.
    root->AddComponent<ui::Image>()->color = platform::Color{0, 0, 0, 0.6f};
    GameObject* panel = makeBox("Panel", root, {0.5f, 0.5f}, {900, 1100});
    panel->AddComponent<ui::Image>();
    return panel;
}

// The centred "btClose" button at the foot of `panel`, which hides the popup `root`.
ui::Button* makeHidingClose(GameObject* root, GameObject* panel) {
    ui::Button* close = makeButton("btClose", panel, {0.5f, 0.15f}, {300, 120});
    // The listener keeps a handle instead of the raw pointer, so a click does nothing when the
    // root can no longer be resolved.
    close->onClick.AddListener([h = root->handle()] {
        if (GameObject* o = h.get()) o->SetActive(false);
    });
    return close;
}

GameObject* buildSplash(GameObject* parent) {
    GameObject* root = makeRoot("PopupSplashLoading", parent);
    root->AddComponent<ui::Image>();  // the splash picture
    ui::Image* fill = makeImage("imgFill", root, {0.5f, 0.1f}, {800, 40});
    // Filled and horizontal together let the controller draw progress by setting one fill amount
    // between 0 and 1, without resizing the bar.
    fill->type = ui::ImageType::Filled;
    fill->fillMethod = ui::FillMethod::Horizontal;
    fill->raycastTarget = false;
    ui::Text* text = makeText("txtFill", root, {0.5f, 0.14f}, "0%");
    auto* ctr = root->AddComponent<davazi::sdk::SplashLoadingCtr>();
    ctr->imgFill = fill->handle<ui::Image>();
    ctr->txtFill = text->handle<ui::Text>();
    // Activation comes last because Update may run from here on and uses both handles. Until
    // showLoading is called it counts with the field defaults, which give a fill of 2 seconds.
    root->SetActive(true);
    return root;
}

GameObject* buildNotConnection(GameObject* parent) {
    GameObject* root = makeRoot("PopupNotConnection", parent);
    GameObject* panel = makePanel(root);
    ui::Text* title = makeText("title", panel, {0.5f, 0.85f}, "Warning!");
    ui::Text* msg = makeText("msgtxt", panel, {0.5f, 0.5f}, "");
    // Closing bypasses the controller, which receives just the two texts below.
    makeHidingClose(root, panel);
    auto* ctr = root->AddComponent<davazi::sdk::PopupNoConnectionCtr>();
    ctr->title = title->handle<ui::Text>();
    ctr->msgtxt = msg->handle<ui::Text>();
    return root;
}

GameObject* buildRate(GameObject* parent) {
    GameObject* root = makeRoot("PopupRate", parent);
    GameObject* panel = makePanel(root);
    makeText("txtTitle", panel, {0.5f, 0.85f}, "Rate us");
    auto* ctr = root->AddComponent<davazi::sdk::PopupRateCtl>();
    // Pointers to the five separate fields let the loop fill them by index: i = 0 writes star1 and
    // i = 4 writes star5. The order here must follow the star numbers.
    std::array<platform::Handle<ui::Button>*, 5> buttons{&ctr->star1, &ctr->star2, &ctr->star3, &ctr->star4,
                                                         &ctr->star5};
    for (int i = 0; i < 5; ++i) {
        // The centres fall at 0.1, 0.3, 0.5, 0.7 and 0.9 of the panel. On a width of 900 they are
        // 180 apart, which leaves 40 between buttons 140 wide.
        const float x = 0.1f + 0.2f * float(i);
        ui::Button* b = makeButton("star" + std::to_string(i + 1), panel, {x, 0.55f}, {140, 140});
        *buttons[i] = b->handle<ui::Button>();
        // The lit star over the button's empty one.
        ui::Image* lit = makeImage("starOn" + std::to_string(i + 1), &b->gameObject(), {0.5f, 0.5f}, {140, 140});
        // The overlay covers the whole button, so it must not be a raycast target; the button's
        // own image keeps the tap.
        lit->raycastTarget = false;
        ctr->stars[i] = lit->handle<ui::Image>();
    }
    // These two names match the controller's fields and so differ from the "btClose" used in other
    // popups. No listener is attached here.
    ctr->Rate = makeButton("Rate", panel, {0.3f, 0.15f}, {300, 120})->handle<ui::Button>();
    ctr->Close = makeButton("Close", panel, {0.7f, 0.15f}, {300, 120})->handle<ui::Button>();
    return root;
}

GameObject* buildUpdate(GameObject* parent) {
    GameObject* root = makeRoot("PopupUpdate", parent);
    GameObject* panel = makePanel(root);
    // Both texts are defaults: showUpdate replaces one when it is given a text of more than 3
    // characters.
    ui::Text* title = makeText("txtTitle", panel, {0.5f, 0.85f}, "New version");
    ui::Text* des = makeText("txtDes", panel, {0.5f, 0.5f}, "A new version of the game is available.");
    ui::Button* update = makeButton("btUpdate", panel, {0.3f, 0.15f}, {300, 120});
    // This one doesn't use makeHidingClose, because closing has to go through onclickClose, which
    // hides the parent as well as the root.
    ui::Button* close = makeButton("btClose", panel, {0.7f, 0.15f}, {300, 120});
    auto* ctr = root->AddComponent<davazi::sdk::UpdateGameController>();
    ctr->txtTitle = title->handle<ui::Text>();
    ctr->txtDes = des->handle<ui::Text>();
    // The field takes the button's object, not the Button component, since showUpdate switches the
    // whole object on or off.
    ctr->btClose = close->gameObject().handle();
    auto h = ctr->handle<davazi::sdk::UpdateGameController>();
    update->onClick.AddListener([h] {
        if (auto* c = h.get()) c->onClickUpdate();
    });
    close->onClick.AddListener([h] {
        if (auto* c = h.get()) c->onclickClose();
    });
    return root;
}

// This popup needs no controller: its message is fixed and its one action is to hide the root.
GameObject* buildNotSupportIAP(GameObject* parent) {
    GameObject* root = makeRoot("PopupNotSupportIAP", parent);
    GameObject* panel = makePanel(root);
    makeText("txtMsg", panel, {0.5f, 0.6f}, "Purchases are not supported on this device.");
    makeHidingClose(root, panel);
    return root;
}

}  // namespace

// Hands over paths and function addresses; the builders themselves aren't called in this function.
// A path changed here must also change wherever the prefab is loaded.
void registerSdkPrefabs() {
    platform::Resources::RegisterPrefab("Popup/PopupSplashLoading", &buildSplash);
    platform::Resources::RegisterPrefab("Popup/PopupNotConnection", &buildNotConnection);
    platform::Resources::RegisterPrefab("Popup/PopupRate", &buildRate);
    platform::Resources::RegisterPrefab("Popup/PopupUpdate", &buildUpdate);
    platform::Resources::RegisterPrefab("Popup/PopupNotSupportIAP", &buildNotSupportIAP);
}

}  // namespace davazi::sdk
