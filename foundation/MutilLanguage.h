#pragma once
// The localisation service: one shared instance, made on first use (main thread).
// It holds no string table: a lookup answers the caller's default text, re-cased
// as asked. It keeps the text components bound to a key, in order of
// registration, so that they can be refreshed together.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TextMutil.h"
#include "platform/Scene.h"

namespace platform::ui {
class Text;
}

class MutilLanguage {
public:
    static constexpr const char* langDefault = "default";
    static constexpr bool isConvertCountryCode2Lang = false;
    // A default text that leaves the label as it is (setText, setTextWithKey).
    static constexpr const char* kKeepTextMarker = "0d0o";

    static MutilLanguage& Instance();

    // Loads the string resources (there are none: lookups answer the caller's default).
    void initRes();
    void reInitRes();

    // `defaulttxt` re-cased by `stateCap`; the other arguments are not used.
    static std::string getStringWithKey(const std::string& key, davazi::sdk::StateCapText stateCap,
                                        davazi::sdk::FormatText stateFormat, const std::string& obFormat,
                                        const std::string& defaulttxt);
    // `defaulttxt` unchanged.
    static std::string getStringWithKeyNormal(const std::string& key, const std::string& defaulttxt);
    // The label takes `defaulttxt` unless it is the marker "0d0o"; a null label is ignored.
    static void setText(platform::ui::Text* textui, const std::string& defaulttxt);
    static void setTextWithKey(platform::ui::Text* textui, const std::string& key, const std::string& defaulttxt);

    // Stores the language under "mem_set_lang" and refreshes every registered text.
    void setLang(const std::string& lang);

    // The string table (nothing fills or reads it).
    std::map<std::string, std::string> dicStringCurr;
    // Languages listed for a font change (nothing reads it).
    std::vector<std::string> listCountryChangeFont;
    // Nothing sets it.
    std::string languageCode4mutil;
    // The registered text components, in order of registration.
    std::vector<platform::Handle<davazi::sdk::TextMutil>> listTxt;
    // When true, text components swap their font.
    bool isChangeFont = false;

private:
    friend struct MutilLanguageAccess;
    static std::unique_ptr<MutilLanguage> _instance;
};
