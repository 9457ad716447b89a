/*
 * Returns the caller's default text, re-cased on request, writes it to labels, and refreshes
 * registered text components when the language is set. Lookups and label setters are static and
 * need no shared object. setLang works on the instance: it saves the choice through
 * PlayerPrefsBase, then has each live component in listTxt set its text again.
 */
#include "foundation/MutilLanguage.h"

#include "foundation/PlayerPrefsBase.h"
#include "foundation/TextUtil.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/ui/Graphic.h"

using davazi::sdk::StateCapText;
using davazi::sdk::text::toLowerAscii;
using davazi::sdk::text::toUpperAscii;

std::unique_ptr<MutilLanguage> MutilLanguage::_instance;

// Befriended by the class, so that the reset hook below can reach the private instance.
struct MutilLanguageAccess {
    static void reset() { MutilLanguage::_instance.reset(); }
};

TANDREL_PROCESS_RESET(resetMutilLanguageStatics) { MutilLanguageAccess::reset(); }

// A reference kept from here dangles after a process reset; the next call makes a new object.
MutilLanguage& MutilLanguage::Instance() {
    if (!_instance) {
        _instance = std::make_unique<MutilLanguage>();
        _instance->listCountryChangeFont = {"vi", "th", "ja", "ko"};
        _instance->listTxt.clear();
    }
    return *_instance;
}

void MutilLanguage::initRes() { platform::Debug::Log("mysdk: mutil lang initRes 0"); }

void MutilLanguage::reInitRes() { platform::Debug::Log("mysdk: mutil lang reInitRes 0"); }

std::string MutilLanguage::getStringWithKey(const std::string& /*key*/, StateCapText stateCap,
                                            davazi::sdk::FormatText /*stateFormat*/,
                                            const std::string& /*obFormat*/, const std::string& defaulttxt) {
    std::string s = defaulttxt;
    switch (stateCap) {
        // Touches the first character only: "hELLO" becomes "HELLO", while FirstCapOnly below
        // gives "Hello".
        case StateCapText::FirstCap:
            if (s.size() == 1) return toUpperAscii(s);
            if (!s.empty()) s[0] = toUpperAscii(s[0]);
            return s;
        case StateCapText::FirstCapOnly:
            if (s.size() == 1) return toUpperAscii(s);
            // An empty text has to leave before s[0] is written.
            if (s.empty()) return s;
            s = toLowerAscii(std::move(s));
            s[0] = toUpperAscii(s[0]);
            return s;
        case StateCapText::AllCap:
            return toUpperAscii(std::move(s));
        case StateCapText::AllLow:
            return toLowerAscii(std::move(s));
        default:
            return s;
    }
}

std::string MutilLanguage::getStringWithKeyNormal(const std::string& /*key*/, const std::string& defaulttxt) {
    return defaulttxt;
}

void MutilLanguage::setText(platform::ui::Text* textui, const std::string& defaulttxt) {
    if (textui != nullptr && defaulttxt != kKeepTextMarker) textui->text = defaulttxt;
}

void MutilLanguage::setTextWithKey(platform::ui::Text* textui, const std::string& /*key*/,
                                   const std::string& defaulttxt) {
    setText(textui, defaulttxt);
}

void MutilLanguage::setLang(const std::string& lang) {
    // Stored before the refresh, so a component that reads the setting meanwhile finds the new
    // language.
    davazi::sdk::PlayerPrefsBase::Instance().setString("mem_set_lang", lang);
    platform::Debug::Log("mysdk: mutil lang initRes 0");
    // A refresh may register or remove components: walk a copy.
    const auto texts = listTxt;
    // Handles whose component is gone give null and are skipped.
    for (const auto& h : texts)
        if (auto* t = h.get()) t->setText();
}
