/*
 * Keeps a label's text and font in step with the current language. Text flows from the key through
 * MutilLanguage into the label, at Awake, at Start or on an explicit call. The font swap needs
 * both MutilLanguage's flag and the component's own, and the latter lets it through once. Start
 * adds the component to MutilLanguage's list and OnDestroy takes it out.
 */
#include "foundation/TextMutil.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "foundation/MutilLanguage.h"
#include "platform/Log.h"
#include "platform/ui/Graphic.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

bool TextMutil::setText() {
    if (key.empty()) return false;
    try {
        if (MutilLanguage::Instance().isChangeFont) changeFont();
        if (typeText == TypeText::Text_UI) {
            auto* label = gameObject().GetComponent<platform::ui::Text>();
            // Caught below, so a missing label ends like a failed lookup: logged, with false
            // returned.
            if (label == nullptr) throw std::runtime_error("no text label on \"" + name() + "\"");
            label->text = MutilLanguage::getStringWithKey(key, stateCap, stateFormat, objectFormat, label->text);
        }
        return true;
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string("mysdk: ex=") + e.what());
        return false;
    }
}

bool TextMutil::setText(const std::string& newKey) {
    key = newKey;
    return setText();
}

void TextMutil::changeFont() {
    if (!isChangeFont) return;
    // Cleared before the checks below, so repeated calls from setText, Start or Initialized cannot
    // scale the size twice.
    isChangeFont = false;
    if (typeText != TypeText::Text_UI) return;
    auto* label = gameObject().GetComponent<platform::ui::Text>();
    if (label == nullptr) return;
    SDKManager* sdk = SDKManager::Instance;
    if (sdk == nullptr) {
        platform::Debug::LogWarning("mysdk: TextMutil changeFont: no SDKManager, the font stays");
        return;
    }
    label->font = sdk->fontReplace;
    // The manager's `fontSize` is a factor, not a size: 1.25 on a label of 30 gives 37.5, stored
    // as 37.
    const double size = double(sdk->fontSize) * double(label->fontSize);
    // Truncated toward zero; a factor that makes no representable size keeps the old one.
    if (std::isfinite(size) && size > double(std::numeric_limits<int>::min()) - 1.0 &&
        size < double(std::numeric_limits<int>::max()) + 1.0)
        label->fontSize = int(size);
    else
        platform::Debug::LogWarning("mysdk: TextMutil changeFont: font size factor out of range, the size stays");
}

// `isSetAwake` matters only when this runs before Awake, and `isSetStart` only before Start.
void TextMutil::Initialized(bool isSetStart, bool isSetAwake) {
    setOnAwake = isSetAwake;
    setOnStart = isSetStart;
    if (MutilLanguage::Instance().isChangeFont) changeFont();
}

void TextMutil::Awake() {
    if (setOnAwake) setText();
}

void TextMutil::Start() {
    MutilLanguage& lang = MutilLanguage::Instance();
    if (lang.isChangeFont) changeFont();
    if (setOnStart) setText();
    // Registered even when `setOnStart` is false, so the list also holds labels whose text was not
    // set here.
    lang.listTxt.push_back(handle<TextMutil>());
}

void TextMutil::OnEnable() { isView = true; }

void TextMutil::OnDisable() { isView = false; }

void TextMutil::OnDestroy() {
    try {
        auto& list = MutilLanguage::Instance().listTxt;
        const auto self = handle<TextMutil>();
        auto it = std::find(list.begin(), list.end(), self);
        // A component destroyed before its Start was never listed, so finding nothing is normal.
        if (it != list.end()) list.erase(it);
    } catch (const std::exception& e) {
        platform::Debug::Log(e.what());
    }
}

}  // namespace davazi::sdk
