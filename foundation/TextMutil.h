#pragma once
// Binds the UI text label on its object to a localisation key and asks
// MutilLanguage for the label's text at creation or at start. Registered with
// MutilLanguage from its start until it is destroyed, so a language change can
// refresh every keyed label.
#include <string>

#include "platform/Scene.h"

namespace davazi::sdk {

// Re-casing of a looked-up text.
enum class StateCapText : int { None = 0, FirstCap = 1, FirstCapOnly = 2, AllCap = 3, AllLow = 4 };
// Kind of label the component drives; only Text_UI (platform::ui::Text) is handled.
enum class TypeText : int { Text_UI = 0, Text_Mesh_pro_ui = 1, Text_Mesh_pro = 2, Text_UI_Label = 3 };
// Formatting handed to the lookup (which does not use it).
enum class FormatText : int { None = 0, F_String = 1, F_Int = 2, F_Float = 3 };

class TextMutil : public platform::Component {
public:
    // ---- Scene-set fields ----
    // The text's key; empty: bound to no key.
    std::string key;
    TypeText typeText = TypeText::Text_UI;
    StateCapText stateCap = StateCapText::None;
    // true while the component is enabled.
    bool isView = false;
    bool setOnStart = true;
    bool setOnAwake = false;
    FormatText stateFormat = FormatText::None;
    std::string objectFormat;
    // true until this component has swapped its font (it does so at most once).
    bool isChangeFont = true;

    // Sets the label's text from the lookup. The text handed to the lookup as its
    // default is the label's current text, so a keyed label keeps its scene text
    // (re-cased as stateCap asks) while no string table holds the key. false when
    // the key is empty (nothing touched) or when the label cannot be set (logged);
    // true otherwise, also for a label kind this component leaves alone.
    bool setText();
    // Sets `key` first, then the same.
    bool setText(const std::string& newKey);
    // Swaps the label's font to SDKManager's replacement font once, scaling its size.
    void changeFont();
    void Initialized(bool isSetStart, bool isSetAwake);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace davazi::sdk
