/*
 * Serves billboard ads from several network adapters through one live hub. Awake registers the
 * adapters, loads the house creatives and subscribes to consent events; Start then reads the
 * network and video rotations. A GenAd request walks the network rotation from a shared cursor
 * until an adapter returns an object, and FreeAd later routes that object back by its owner's
 * type. Taps, camera changes, consent and per-frame updates are fanned out to the registered
 * adapters. House creatives rotate separately, with their position stored between runs.
 */
#include "ads/in_world/AdCanvasHelper.h"

#include <charconv>

#include "ads/orchestration/GameAdsHelperBridge.h"
#include "foundation/ImageLoader.h"
#include "foundation/PlayerPrefsBase.h"
#include "foundation/SdkUtil.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

AdCanvasHelper* AdCanvasHelper::Instance = nullptr;
int AdCanvasHelper::cf_adcanvas_alshow = 1;

TANDREL_PROCESS_RESET(resetAdCanvasHelperStatics) {
    AdCanvasHelper::Instance = nullptr;
    AdCanvasHelper::cf_adcanvas_alshow = 1;
}

namespace {

// Splits at `sep`, keeping empty pieces.
std::vector<std::string> splitKeep(const std::string& s, char sep) {
    // The result always has at least one piece, since an empty text gives one empty string.
    // configDefault relies on this when it reads parts[0].
    std::vector<std::string> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        if (at == std::string::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
}

std::vector<std::string> splitDropEmpty(const std::string& s, char sep) {
    std::vector<std::string> out;
    for (auto& p : splitKeep(s, sep))
        if (!p.empty()) out.push_back(std::move(p));
    return out;
}

// The whole piece as a 32-bit integer (surrounding blanks allowed).
bool parseInt(const std::string& piece, int& out) {
    std::size_t b = 0, e = piece.size();
    while (b < e && (piece[b] == ' ' || piece[b] == '\t')) ++b;
    while (e > b && (piece[e - 1] == ' ' || piece[e - 1] == '\t')) --e;
    // std::from_chars refuses a leading plus sign, so it is skipped here.
    if (b < e && piece[b] == '+') ++b;
    if (b == e) return false;
    const char* first = piece.data() + b;
    const char* last = piece.data() + e;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // Trailing characters make the piece invalid, so "4a" is refused and not read as 4.
    return ec == std::errc() && ptr == last;
}

// Read from the preferences on each call, so a changed switch acts on the next request without a
// restart.
int enableSwitch() { return PlayerPrefsBase::Instance().getInt(AdCanvasHelper::kKeyEnable, 1); }

// The network types whose 6x5 requests may be turned into video ones by genAd.
bool takesVideo(int type) {
    return type == static_cast<int>(AdCanvasType::GadsMe) || type == static_cast<int>(AdCanvasType::AdVerty) ||
           type == static_cast<int>(AdCanvasType::Google);
}

}  // namespace

BaseAdCanvas* AdCanvasHelper::adapterOf(int type) const {
    for (const auto& [t, h] : listAdUse_)
        if (t == type) return h.get();
    return nullptr;
}

// ---- Static entry points ----

BaseAdCanvasObject* AdCanvasHelper::GenAd(AdCanvasSize type, const std::string& placement,
                                          const platform::Vector3& pos, bool isDisableObj,
                                          const platform::Vector3& forward, platform::Transform* _target,
                                          int stateLookat, bool isFloowY, int typeExcluse) {
    if (!Instance) return nullptr;
    return Instance->genAd(type, placement, pos, isDisableObj, forward, _target, stateLookat, isFloowY, typeExcluse);
}

void AdCanvasHelper::InitClick(bool isClick, float lenghtRay, const std::string& nameUiIgnore) {
    AdCanvasHelper* hub = Instance;
    if (!hub) return;
    const int mask = PlayerPrefsBase::Instance().getInt(kKeyClick, 255);
    bool on = false;
    // A stored value of zero or less overrides the caller: taps go off, and the ray length and
    // ignored name keep their earlier values.
    if (mask <= 0) {
        on = false;
    } else if (isClick) {
        hub->nameUiObIgnore_ = nameUiIgnore;
        hub->lenghtRayClick_ = lenghtRay;
        on = true;
    } else {
        // Switching taps off still takes the new ray length but leaves the ignored name as it was.
        hub->lenghtRayClick_ = lenghtRay;
        on = false;
    }
    hub->isEnableClick_ = on;
    for (const auto& [t, h] : hub->listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->initClick(on);
}

void AdCanvasHelper::FreeAd(BaseAdCanvasObject* adrm) {
    AdCanvasHelper* hub = Instance;
    if (!hub || !adrm || adrm->isDestroyed()) return;
    // An object without an owner cannot be routed to an adapter and is left alone.
    BaseAdCanvas* owner = adrm->owner();
    if (!owner) return;
    for (const auto& [t, h] : hub->listAdUse_) {
        BaseAdCanvas* a = h.get();
        // The object goes to the registered adapter of the owner's type, and the search stops
        // there because the registry holds one adapter per type.
        if (a && a->TypeAdCanvas == owner->TypeAdCanvas) {
            a->freeAd(adrm);
            return;
        }
    }
}

void AdCanvasHelper::FreeAll() {
    AdCanvasHelper* hub = Instance;
    if (!hub) return;
    for (const auto& [t, h] : hub->listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->freeAll();
}

void AdCanvasHelper::OnChangeCamera(platform::Camera* newCamera) {
    AdCanvasHelper* hub = Instance;
    if (!hub) return;
    // A null camera is allowed and empties the handle; the adapters are still notified, with null.
    hub->mainCam = newCamera ? newCamera->handle<platform::Camera>() : platform::Handle<platform::Camera>();
    for (const auto& [t, h] : hub->listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->onChangeCamera(newCamera);
}

// ---- Lifecycle ----

void AdCanvasHelper::Awake() {
    // A second hub destroys its own object and leaves the live hub and its registry untouched.
    if (Instance && Instance != this) {
        platform::GameObject::Destroy(&gameObject());
        return;
    }
    Instance = this;
    listAdUse_.clear();
    for (const auto& h : listAdRes) {
        BaseAdCanvas* a = h.get();
        if (!a) continue;
        const int type = static_cast<int>(a->TypeAdCanvas);
        // The first adapter of a type in scene order is kept, which makes adapterOf unambiguous.
        if (adapterOf(type)) {
            platform::Debug::LogWarning("adcv a second adapter of type " + std::to_string(type) + " is left out");
            continue;
        }
        listAdUse_.emplace_back(type, h);
    }
    // Runs before the adapters' onAwake, so the house creatives and cf_adcanvas_alshow are already
    // set when they wake.
    configDefault();
    if (textureDefault) textureDefault->name = kTextureName;
    for (const auto& [t, h] : listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->onAwake();
    auto self = handle<AdCanvasHelper>();
    // The callback captures a handle, so an event that finds the hub gone is dropped.
    cmpSub_ = GameAdsHelperBridge::CBRequestGDPR.subscribe([self](int state, const std::string& des) {
        if (AdCanvasHelper* hub = self.get()) hub->onShowCmp(state, des);
    });
    subscribed_ = true;
    platform::GameObject::DontDestroyOnLoad(&gameObject());
}

void AdCanvasHelper::Start() {
    if (Instance != this) return;
    // Both rotations and isDeviceStrong are filled before any adapter's onStart runs.
    initListAdcanvas(PlayerPrefsBase::Instance().getString(kKeyList, kListDefault));
    isDeviceStrong = SdkUtil::isDevicesStrong();
    initListVideo(PlayerPrefsBase::Instance().getString(kKeyVideo, kVideoDefault));
    for (const auto& [t, h] : listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->onStart();
}

void AdCanvasHelper::Update() {
    if (Instance != this) return;
    for (const auto& [t, h] : listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->onUpdate();
}

void AdCanvasHelper::OnDestroy() {
    // Only a hub that completed Awake has a subscription; a destroyed duplicate has none to
    // remove.
    if (subscribed_) GameAdsHelperBridge::CBRequestGDPR.unsubscribe(cmpSub_);
    subscribed_ = false;
    if (Instance == this) Instance = nullptr;
}

// ---- Rotations ----

void AdCanvasHelper::initListAdcanvas(const std::string& datalist) {
    // Clearing comes first, so with the switch off the rotation stays empty and genAd returns
    // null.
    ListTypeAdUse.clear();
    if (enableSwitch() != 1) return;
    auto everyAdapter = [this] {
        for (const auto& h : listAdRes)
            if (BaseAdCanvas* a = h.get()) ListTypeAdUse.push_back(static_cast<int>(a->TypeAdCanvas));
    };
    const auto pieces = splitDropEmpty(datalist, ',');
    // The fallback to the scene's adapters applies only when the list has no pieces at all.
    if (pieces.empty()) {
        everyAdapter();
        return;
    }
    for (const auto& p : pieces) {
        int v = 0;
        // Types without a registered adapter are dropped, while repeats stay and give a network
        // more turns. "0,1,4,0" with adapters 0 and 4 becomes {0, 4, 0}.
        if (parseInt(p, v) && adapterOf(v)) ListTypeAdUse.push_back(v);
    }
}

void AdCanvasHelper::initListVideo(const std::string& datalist) {
    listVideo.clear();
    for (const auto& p : splitDropEmpty(datalist, ',')) {
        int v = 0;
        // These codes are not adapter types, so they are not checked against the registry; genAd
        // acts on the value 1 only.
        if (parseInt(p, v)) listVideo.push_back(v);
    }
}

BaseAdCanvasObject* AdCanvasHelper::genAd(AdCanvasSize type, const std::string& placement,
                                          const platform::Vector3& pos, bool isDisableObj,
                                          const platform::Vector3& forward, platform::Transform* _target,
                                          int stateLookat, bool isFloowY, int typeExcluse) {
    if (ListTypeAdUse.empty() || enableSwitch() != 1) return nullptr;
    const int n = static_cast<int>(ListTypeAdUse.size());
    // The lists are public and can be rebuilt shorter, so both cursors are brought back into range
    // before they index anything.
    if (idxListUse >= n || idxListUse < 0) idxListUse = 0;
    if (idxVideo >= static_cast<int>(listVideo.size()) || idxVideo < 0) idxVideo = 0;
    const bool excluded = adapterOf(typeExcluse) != nullptr;
    BaseAdCanvasObject* ad = nullptr;
    // The number of turns is bounded by the registered adapters, so a request ends even when every
    // adapter it asks declines.
    for (std::size_t turns = listAdUse_.size(); !ad && turns > 0; --turns) {
        const int entry = ListTypeAdUse[idxListUse];
        BaseAdCanvas* adapter = excluded ? nullptr : adapterOf(entry);
        if (adapter) {
            AdCanvasSize size = type;
            // The video cursor moves only for a 6x5 request to a video-capable network on a strong
            // device. With {3, 0, 1} the first two such requests stay 6x5 and the third asks for
            // Size4x3Video. The step is taken even if the adapter then returns nothing.
            if (type == AdCanvasSize::Size6x5 && takesVideo(static_cast<int>(adapter->TypeAdCanvas)) &&
                isDeviceStrong && !listVideo.empty()) {
                const int v = listVideo[idxVideo];
                if (++idxVideo >= static_cast<int>(listVideo.size())) idxVideo = 0;
                if (v == 1) size = AdCanvasSize::Size4x3Video;
            }
            ad = adapter->genAd(size, placement, pos, isDisableObj, forward, _target, stateLookat, isFloowY);
        }
        // The cursor advances after a success too, so the next request begins with the following
        // network. With four entries, position 3 wraps to 0.
        if (++idxListUse >= n) idxListUse = 0;
    }
    return ad;
}

// ---- Consent ----

void AdCanvasHelper::onShowCmp(int state, const std::string& des) {
    if (state == 0) {
        onShowCmpNative();
    } else if (state == 1 && des.size() >= 6) {
        onCMPOK(des);
    }
}

void AdCanvasHelper::onShowCmpNative() {
    for (const auto& [t, h] : listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->onShowCmpNative();
}

void AdCanvasHelper::onCMPOK(const std::string& iABTCv2String) {
    // Stored before the fan-out, so an adapter that reads the preference finds the new string.
    PlayerPrefsBase::Instance().setString(kKeyConsent, iABTCv2String);
    for (const auto& [t, h] : listAdUse_)
        if (BaseAdCanvas* a = h.get()) a->onCMPOK(iABTCv2String);
}

// ---- Default creatives ----

void AdCanvasHelper::configDefault() {
    dicDefault.clear();
    const std::string text = PlayerPrefsBase::Instance().getString(kKeyDefault6x5, "");
    if (!text.empty()) {
        TTWithTypeAdcanvas group;
        // '#' separates creatives, ';' the images from the store link, and ',' the images.
        // "a,b;s#c" gives two creatives: images a and b with link s, then image c with an empty
        // link.
        for (const auto& piece : splitKeep(text, '#')) {
            const auto parts = splitKeep(piece, ';');
            auto tt = std::make_shared<TTAdCanvas>();
            tt->urlImgs = splitKeep(parts[0], ',');
            // A piece with more than one ';' keeps its images but gets no store link.
            if (parts.size() == 2) tt->urlStore = parts[1];
            group.list.push_back(std::move(tt));
        }
        group.idx = PlayerPrefsBase::Instance().getInt(kKeyDefault6x5Idx, 0);
        // The stored position may come from a longer list, so an index out of range restarts at
        // the first creative.
        if (group.idx >= static_cast<int>(group.list.size()) || group.idx < 0) group.idx = 0;
        dicDefault[AdCanvasSize::Size6x5] = std::move(group);
    }
    // Without house creatives the switch is forced to 0, whatever value is stored.
    cf_adcanvas_alshow = dicDefault.empty() ? 0 : PlayerPrefsBase::Instance().getInt(kKeyAlwaysShow, 1);
}

// Returns the creative at once, possibly before its texture exists. The callback runs inside this
// call when the texture is already there, and otherwise when loading delivers one; it is not
// called if the load yields no texture or the creative has no image URL.
std::shared_ptr<TTAdCanvas> AdCanvasHelper::getTTDefault(BaseAdCanvas*, AdCanvasSize type, DefaultCallback cb) {
    auto it = dicDefault.find(type);
    if (it == dicDefault.end() || it->second.list.empty()) return nullptr;
    TTWithTypeAdcanvas& group = it->second;
    if (group.idx < 0 || group.idx >= static_cast<int>(group.list.size())) group.idx = 0;
    std::shared_ptr<TTAdCanvas> tt = group.list[group.idx];
    if (!tt->textures.empty() && tt->textures.front()) {
        if (cb) cb(tt, tt->textures.front());
    } else if (!tt->urlImgs.empty()) {
        ImageLoader::loadImageTexture(tt->urlImgs.front(), 60, 50,
                                      [tt, cb](std::shared_ptr<platform::Texture2D> tex) {
                                          if (!tex) return;
                                          tex->name = kTextureName;
                                          if (tt->textures.empty())
                                              tt->textures.push_back(tex);
                                          else
                                              tt->textures.front() = tex;
                                          if (cb) cb(tt, tex);
                                      });
    }
    // The step is taken whether or not a texture was ready, so successive calls hand out
    // successive creatives.
    if (++group.idx >= static_cast<int>(group.list.size())) group.idx = 0;
    // Only the 6x5 position is stored, matching the one that configDefault reads back.
    if (type == AdCanvasSize::Size6x5) PlayerPrefsBase::Instance().setInt(kKeyDefault6x5Idx, group.idx);
    return tt;
}

}  // namespace davazi::sdk
