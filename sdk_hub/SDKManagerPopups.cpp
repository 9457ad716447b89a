// SDKManager: the system popups (no connection, rate, update, purchases not
// supported), each made from its resource on first use and shown again later.
#include <string>

#include "foundation/GameRes.h"
#include "foundation/SdkUtil.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/ui/RectTransform.h"
#include "sdk_hub/PopupNoConnectionCtr.h"
#include "sdk_hub/PopupRateCtl.h"
#include "sdk_hub/SDKManager.h"
#include "sdk_hub/UpdateGameController.h"

namespace davazi::sdk {

using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

// The parent of the rate, no-connection and not-supported popups: the wait
// overlay's parent (the scene root when there is no overlay).
GameObject* popupParent() {
    GameObject* overlay = SDKManager::PopupShowFirstAds.get();
    return overlay ? overlay->parent() : nullptr;
}

// Builds a popup resource under `parent` at zero position and rotation;
// nullptr (logged) when the resource cannot be made.
GameObject* makePopup(const std::string& path, GameObject* parent) {
    GameObject* o = platform::Resources::Instantiate(path, parent);
    if (o == nullptr) {
        Debug::LogError("mysdk: sdkmanager cannot load popup " + path);
        return nullptr;
    }
    o->transform().setLocalPosition({});
    o->transform().setLocalEulerAngles({});
    return o;
}

// makePopup, then the popup's controller `T` (named `typeName` in the log line);
// nullptr when either is missing (a popup without its controller is destroyed).
template <class T>
T* makePopupWith(const std::string& path, GameObject* parent, const char* typeName) {
    GameObject* o = makePopup(path, parent);
    if (o == nullptr) return nullptr;
    T* ctr = o->GetComponent<T>();
    if (ctr == nullptr) {
        Debug::LogError("mysdk: sdkmanager popup " + path + " has no " + typeName);
        GameObject::Destroy(o);
    }
    return ctr;
}

// On a tablet-shaped screen the popup's first child is drawn at 0.9.
void fitTablet(GameObject& popup) {
    if (!davazi::sdk::SdkUtil::isiPad() || popup.children().empty()) return;
    popup.children()[0]->transform().setLocalScale({0.9f, 0.9f, 0.9f});
}

// Covers the parent: anchors (0, 0)-(1, 1), no size difference, no offset.
void stretch(GameObject& popup) {
    if (auto* rt = popup.GetComponent<platform::ui::RectTransform>()) rt->stretch();
    popup.transform().setLocalPosition({});
}

}  // namespace

void SDKManager::showPopupNotConnection(const std::string& title, const std::string& msg) {
    PopupNoConnectionCtr* ctr = PopupLoseConnection.get();
    if (ctr == nullptr) {
        ctr = makePopupWith<PopupNoConnectionCtr>("Popup/PopupNotConnection", popupParent(), "PopupNoConnectionCtr");
        if (ctr == nullptr) return;
        PopupLoseConnection = ctr->handle<PopupNoConnectionCtr>();
        fitTablet(ctr->gameObject());
    }
    ctr->gameObject().SetActive(true);
    ctr->show(title, msg);
}

void SDKManager::showUpdate(int verup, int status, const std::string& gameid, const std::string& link,
                            const std::string& title, const std::string& des) {
    UpdateGameController* ctr = updateGameController.get();
    if (ctr == nullptr) {
        ctr = makePopupWith<UpdateGameController>("Popup/PopupUpdate", canvasUpdate.get(), "UpdateGameController");
        if (ctr == nullptr) return;
        updateGameController = ctr->handle<UpdateGameController>();
    }
    ctr->showUpdate(verup, status, gameid, link, title, des);
}

void SDKManager::showNotSupportIAP() {
    GameObject* o = PopupNotSupportIAP.get();
    if (o == nullptr) {
        o = makePopup("Popup/PopupNotSupportIAP", popupParent());
        if (o == nullptr) return;
        PopupNotSupportIAP = o->handle();
    }
    o->SetActive(true);
    stretch(*o);
}

bool SDKManager::checkConnection(const std::string& title, const std::string& msg) {
    if (platform::Application::internetReachability() != platform::NetworkReachability::NotReachable) return true;
    if (PlayerPrefs::GetInt("mem_gl_count_play", 0) < PlayerPrefs::GetInt("cf_count_open_checkcon", 10) &&
        GameRes::LevelCommon() < PlayerPrefs::GetInt("cf_lv_checkcon", 50))
        return true;
    showPopupNotConnection(title, msg);
    return false;
}

bool SDKManager::showRate() {
    if (PlayerPrefs::GetInt("is_show_rate", 0) == 1) return false;
    PopupRateCtl* ctr = ratePopControl.get();
    if (ctr == nullptr) {
        ctr = makePopupWith<PopupRateCtl>("Popup/PopupRate", popupParent(), "PopupRateCtl");
        if (ctr == nullptr) return false;
        ratePopControl = ctr->handle<PopupRateCtl>();
        fitTablet(ctr->gameObject());
    }
    ctr->gameObject().SetActive(true);
    stretch(ctr->gameObject());
    return true;
}

bool SDKManager::isShowRate(int level) {
    std::string levels = PlayerPrefs::GetString("mem_lv_showrate", ",2,10,15,35,40,");
    if (levels.empty()) return false;
    if (levels.front() != ',') levels.insert(levels.begin(), ',');
    if (levels.back() != ',') levels.push_back(',');
    return levels.find("," + std::to_string(level) + ",") != std::string::npos;
}

}  // namespace davazi::sdk
