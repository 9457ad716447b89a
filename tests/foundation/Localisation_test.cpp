// Localisation: the re-casing lookup, keyed text labels and their refresh, the
// font swap, the language and country conversions, and the country flags.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CountryCodeUtil.h"
#include "foundation/FlagManager.h"
#include "foundation/MutilLanguage.h"
#include "foundation/TextMutil.h"
#include "host/Host.h"
#include "host/LogCapture.h"
#include "platform/Image.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/ui/Graphic.h"
#include "sdk_hub/SDKManager.h"
#include "support/Fixture.h"

namespace {

using davazi::sdk::FlagManager;
using davazi::sdk::FormatText;
using davazi::sdk::SDKManager;
using davazi::sdk::StateCapText;
using davazi::sdk::TextMutil;
using davazi::sdk::TypeText;
using host::Engine;
using host::LogCapture;
using platform::GameObject;
using platform::ui::Text;

// Tests change shared state such as listTxt, isChangeFont and SDKManager::Instance, while others
// assert its initial values, so each test relies on starting from a fresh engine.
class LocalisationTest : public EngineTest {
protected:
    // Plain pointers that do not keep the object alive. After GameObject::Destroy a test may read
    // them only until the next Engine::step().
    struct Label {
        GameObject* object;
        Text* text;
        TextMutil* mutil;
    };
    // A label object with its scene text and a TextMutil bound to `key`.
    static Label makeLabel(const std::string& name, const std::string& sceneText, const std::string& key,
                           StateCapText cap = StateCapText::None) {
        // The Text is added before the TextMutil, so the label is already there when the component
        // is attached. Key and casing are assigned afterwards, which leaves tests free to adjust
        // the other flags before the first Engine::step().
        GameObject* o = GameObject::Create(name);
        Text* t = o->AddComponent<Text>();
        t->text = sceneText;
        TextMutil* m = o->AddComponent<TextMutil>();
        m->key = key;
        m->stateCap = cap;
        return {o, t, m};
    }
    // Unwraps the handles in listTxt to raw pointers, so a comparison checks both the identity and
    // the order of the registered components.
    static std::vector<TextMutil*> registered() {
        std::vector<TextMutil*> out;
        for (auto& h : MutilLanguage::Instance().listTxt) out.push_back(h.get());
        return out;
    }
};

// The input goes in as the default text of a key that has no entry, so what comes back is that
// same text after the casing step alone.
std::string recase(StateCapText cap, const std::string& s) {
    return MutilLanguage::getStringWithKey("any_key", cap, FormatText::F_String, "obj", s);
}

TEST_F(LocalisationTest, LookupAnswersTheDefaultRecasedAsAsked) {
    struct Case {
        StateCapText cap;
        std::string in;
        std::string out;
    };
    // The values 7 and -1 name no mode and must leave the text as it is. FirstCap changes the
    // first character only ("hELLo World" gives "HELLo World"), while FirstCapOnly also lowers the
    // rest ("Hello world"), even after a digit: "1ABC" gives "1abc". The non-ASCII literals are
    // split in two because a hex escape would otherwise swallow the following "a" or "A" as
    // another hex digit.
    const std::vector<Case> cases = {
        {StateCapText::None, "hELLo World", "hELLo World"},
        {StateCapText(7), "hELLo World", "hELLo World"},
        {StateCapText(-1), "abc", "abc"},
        {StateCapText::FirstCap, "hELLo World", "HELLo World"},
        {StateCapText::FirstCap, "x", "X"},
        {StateCapText::FirstCapOnly, "hELLo World", "Hello world"},
        {StateCapText::FirstCapOnly, "x", "X"},
        {StateCapText::FirstCapOnly, "1ABC", "1abc"},
        {StateCapText::AllCap, "hELLo World 42", "HELLO WORLD 42"},
        {StateCapText::AllLow, "hELLo World 42", "hello world 42"},
        // Casing is ASCII-only: the bytes of other characters pass unchanged.
        {StateCapText::AllCap, "\xC3\xB1" "andu", "\xC3\xB1" "ANDU"},
        {StateCapText::FirstCapOnly, "\xC3\xB1" "ANDU", "\xC3\xB1" "andu"},
    };
    for (const auto& c : cases) EXPECT_EQ(recase(c.cap, c.in), c.out) << int(c.cap) << " " << c.in;
    // Empty text has no first character to raise, so modes 0 to 4 must return it empty rather than
    // index into it.
    for (int cap = 0; cap <= 4; ++cap) EXPECT_EQ(recase(StateCapText(cap), ""), "") << cap;
    EXPECT_EQ(MutilLanguage::getStringWithKeyNormal("k", "MiXeD"), "MiXeD");
}

TEST_F(LocalisationTest, ServiceIsCreatedOnceWithItsLists) {
    MutilLanguage& lang = MutilLanguage::Instance();
    EXPECT_EQ(&MutilLanguage::Instance(), &lang);
    EXPECT_EQ(lang.listCountryChangeFont, (std::vector<std::string>{"vi", "th", "ja", "ko"}));
    // These hold before initRes has run. Because isChangeFont starts false, the font tests have to
    // switch it on themselves.
    EXPECT_TRUE(lang.listTxt.empty());
    EXPECT_TRUE(lang.dicStringCurr.empty());
    EXPECT_FALSE(lang.isChangeFont);

    // The log line is the observable result here; initRes and reInitRes write different ones, so
    // each call is checked by its own message.
    lang.initRes();
    EXPECT_TRUE(LogCapture::contains("mysdk: mutil lang initRes 0"));
    lang.reInitRes();
    EXPECT_TRUE(LogCapture::contains("mysdk: mutil lang reInitRes 0"));
}

TEST_F(LocalisationTest, StaticSetTextKeepsTheLabelForTheMarker) {
    GameObject* o = GameObject::Create("Label");
    Text* t = o->AddComponent<Text>();
    t->text = "scene";
    // The text "0d0o" tells both setters to leave the label alone, so "scene" survives two calls.
    // An empty string has no such meaning: passed to setTextWithKey below, it clears the label.
    MutilLanguage::setText(t, "0d0o");
    EXPECT_EQ(t->text, "scene");
    MutilLanguage::setTextWithKey(t, "k", "0d0o");
    EXPECT_EQ(t->text, "scene");
    MutilLanguage::setText(t, "new");
    EXPECT_EQ(t->text, "new");
    MutilLanguage::setTextWithKey(t, "k", "");
    EXPECT_EQ(t->text, "");
    MutilLanguage::setText(nullptr, "ignored");  // no label: nothing happens
}

TEST_F(LocalisationTest, KeyedLabelKeepsItsSceneTextRecasedAtStartAndRegisters) {
    Label a = makeLabel("Title", "play now", "k_title", StateCapText::AllCap);
    Label b = makeLabel("Hint", "tap TO start", "k_hint", StateCapText::FirstCapOnly);

    // The first step runs the start phase, which recases the scene text and registers the
    // components in creation order. For the second label, "tap TO start" is lowered and then
    // capitalised to "Tap to start".
    Engine::step();
    EXPECT_EQ(a.text->text, "PLAY NOW");
    EXPECT_EQ(b.text->text, "Tap to start");
    EXPECT_TRUE(a.mutil->isView);
    EXPECT_EQ(registered(), (std::vector<TextMutil*>{a.mutil, b.mutil}));

    // isView follows the active state at once, with no engine step in between.
    a.object->SetActive(false);
    EXPECT_FALSE(a.mutil->isView);
    a.object->SetActive(true);
    EXPECT_TRUE(a.mutil->isView);

    // Destruction is completed by the step, after which the component must have left listTxt; a
    // stale entry would be visited by the next language refresh.
    GameObject::Destroy(a.object);
    Engine::step();
    EXPECT_EQ(registered(), (std::vector<TextMutil*>{b.mutil}));
}

TEST_F(LocalisationTest, WhenTheTextIsSetFollowsTheAwakeAndStartFlags) {
    // A probe ahead of the labels in scene order starts before them.
    testsupport::Journal journal;
    // Creation order decides start order here, so the probe must be made before the labels.
    // Otherwise its Start could run after theirs and prove nothing about the awake phase.
    auto* probe = GameObject::Create("Probe")->AddComponent<testsupport::Probe>(journal, "p");
    // Neither flag: the label stays as the scene has it, yet the component registers.
    Label none = makeLabel("None", "abc", "k", StateCapText::AllCap);
    // Setting the text at start is the default, so it has to be turned off explicitly to get a
    // label with neither flag.
    none.mutil->setOnStart = false;
    // At creation only: the text is set before any start step runs.
    Label awake = makeLabel("Awake", "abc", "k", StateCapText::AllCap);
    awake.mutil->setOnStart = false;
    awake.mutil->setOnAwake = true;
    std::string seenAtStart;
    // Records the text before any label has started, so "ABC" can only come from the awake phase.
    // The lambda captures locals by reference, and they must outlive the step that calls it.
    probe->on["Start"] = [&](testsupport::Probe&) { seenAtStart = awake.text->text; };

    Engine::step();
    EXPECT_EQ(none.text->text, "abc");
    EXPECT_EQ(seenAtStart, "ABC");
    EXPECT_EQ(registered(), (std::vector<TextMutil*>{none.mutil, awake.mutil}));
}

TEST_F(LocalisationTest, SetTextAnswersFalseForNoKeyOrNoLabelAndTrueForOtherLabelKinds) {
    Label noKey = makeLabel("NoKey", "keep me", "", StateCapText::AllCap);
    Label mesh = makeLabel("Mesh", "keep me", "k", StateCapText::AllCap);
    // The object still carries a plain Text, but the component is told to treat its label as
    // another kind.
    mesh.mutil->typeText = TypeText::Text_Mesh_pro;
    GameObject* bare = GameObject::Create("Bare");
    TextMutil* noLabel = bare->AddComponent<TextMutil>();
    noLabel->key = "k";
    Engine::step();
    EXPECT_TRUE(LogCapture::contains("mysdk: ex="));  // the start step of the label-less one

    // An empty key stops setText before it touches the label, so "keep me" is not raised to
    // capitals despite AllCap.
    EXPECT_FALSE(noKey.mutil->setText());
    EXPECT_EQ(noKey.text->text, "keep me");
    // A true result does not mean the Text changed: for this label kind the call succeeds and the
    // plain Text stays as it was.
    EXPECT_TRUE(mesh.mutil->setText());
    EXPECT_EQ(mesh.text->text, "keep me");
    // The start step already logged the same message, so the log is emptied to prove that the
    // direct call reports the failure by itself and returns false instead of throwing.
    LogCapture::clear();
    EXPECT_FALSE(noLabel->setText());
    EXPECT_TRUE(LogCapture::contains("mysdk: ex="));

    // setText(key) binds the key, then sets.
    EXPECT_TRUE(noKey.mutil->setText("k_now"));
    EXPECT_EQ(noKey.mutil->key, "k_now");
    EXPECT_EQ(noKey.text->text, "KEEP ME");
}

TEST_F(LocalisationTest, SetLangStoresTheLanguageAndRefreshesRegisteredLabelsInOrder) {
    Label a = makeLabel("A", "first", "k_a");
    Label b = makeLabel("B", "second", "k_b");
    Label gone = makeLabel("Gone", "third", "k_c");
    Engine::step();
    GameObject::Destroy(gone.object);  // marked: it no longer counts, and must not crash the refresh

    // The casing is changed only after the start step has set the texts uncased, so "FIRST" and
    // "Second" can come only from the refresh done by setLang.
    a.mutil->stateCap = StateCapText::AllCap;
    b.mutil->stateCap = StateCapText::FirstCap;
    LogCapture::clear();
    // One call stores the code under "mem_set_lang", runs initRes again and then resets the
    // registered labels.
    MutilLanguage::Instance().setLang("vi");
    EXPECT_EQ(platform::PlayerPrefs::GetString("mem_set_lang"), "vi");
    EXPECT_TRUE(LogCapture::contains("mysdk: mutil lang initRes 0"));
    EXPECT_EQ(a.text->text, "FIRST");
    EXPECT_EQ(b.text->text, "Second");
    // Read before another engine step, while the destroyed object's Text can still be reached.
    EXPECT_EQ(gone.text->text, "third");
}

TEST_F(LocalisationTest, FontIsSwappedOnceWhenTheServiceAsksForIt) {
    auto sdk = std::make_shared<SDKManager>();
    sdk->fontReplace = "NotoSansThai";
    sdk->fontSize = 1.37f;
    // Instance receives a bare pointer and the shared_ptr in this test stays the owner, so
    // Instance is set back to nullptr before the test ends.
    SDKManager::Instance = sdk.get();
    // Must be set before the step, since the start phase is where the labels look at it.
    MutilLanguage::Instance().isChangeFont = true;

    Label ui = makeLabel("Ui", "hello", "k");
    ui.text->font = "Arial";
    ui.text->fontSize = 30;
    Label mesh = makeLabel("Mesh", "hello", "k");
    mesh.text->font = "Arial";
    mesh.text->fontSize = 30;
    mesh.mutil->typeText = TypeText::Text_UI_Label;

    Engine::step();  // start swaps, then setText would swap again: only once
    EXPECT_EQ(ui.text->font, "NotoSansThai");
    EXPECT_EQ(ui.text->fontSize, 41);  // 1.37 * 30 truncated
    EXPECT_FALSE(ui.mutil->isChangeFont);
    // The cleared flag on the component blocks both calls. A second swap would scale the size
    // already scaled: 1.37 * 41 truncates to 56.
    ui.mutil->setText();
    ui.mutil->changeFont();
    EXPECT_EQ(ui.text->fontSize, 41);

    // Another kind of label: its own flag is cleared, the font left alone.
    EXPECT_EQ(mesh.text->font, "Arial");
    EXPECT_EQ(mesh.text->fontSize, 30);
    EXPECT_FALSE(mesh.mutil->isChangeFont);

    // Initialized sets both flags and swaps the font of a fresh component.
    Label late = makeLabel("Late", "x", "k");
    late.text->fontSize = 10;
    late.mutil->Initialized(false, true);
    EXPECT_FALSE(late.mutil->setOnStart);
    EXPECT_TRUE(late.mutil->setOnAwake);
    // Initialized acts immediately, without an engine step. The size is truncated, not rounded:
    // 1.37 * 10 is 13.7 and becomes 13.
    EXPECT_EQ(late.text->fontSize, 13);
    SDKManager::Instance = nullptr;
}

TEST_F(LocalisationTest, FontSwapWithoutTheHubOrWithAnUnusableFactorKeepsTheLabel) {
    MutilLanguage::Instance().isChangeFont = true;
    // This part has to run while SDKManager::Instance is still null. Without the hub there is no
    // replacement font or factor, so changeFont leaves both properties alone.
    Label orphan = makeLabel("Orphan", "a", "k");
    orphan.text->font = "Arial";
    orphan.mutil->changeFont();
    EXPECT_EQ(orphan.text->font, "Arial");
    EXPECT_EQ(orphan.text->fontSize, 14);

    auto sdk = std::make_shared<SDKManager>();
    sdk->fontReplace = "Big";
    // 1e30 times the default size 14 does not fit in an int, and such a conversion is undefined in
    // C++. The size is therefore kept and the problem logged, while the font name is still
    // replaced.
    sdk->fontSize = 1e30f;
    SDKManager::Instance = sdk.get();
    Label huge = makeLabel("Huge", "a", "k");
    huge.mutil->changeFont();
    EXPECT_EQ(huge.text->font, "Big");
    EXPECT_EQ(huge.text->fontSize, 14);
    EXPECT_TRUE(LogCapture::contains("out of range"));
    SDKManager::Instance = nullptr;
}

TEST_F(LocalisationTest, CodesConvertToCountryCodesIgnoringCase) {
    // Codes without a mapping come back lowercased, as "EN-gb" to "en-gb" and "US" to "us", and
    // empty stays empty. Several languages may share a country: "ps" and "fa" both give "af".
    const std::map<std::string, std::string> cases = {
        {"vi", "vn"},    {"VI", "vn"},        {"sq", "al"},      {"ca", "ad"},        {"hy", "am"},
        {"Ar", "ae"},    {"ps", "af"},        {"fa", "af"},      {"zh-hans", "cn"},   {"ZH-HANS", "cn"},
        {"Zh-Hans", "cn"}, {"EN-gb", "en-gb"}, {"US", "us"},     {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CountryCodeUtil::convertToCountryCode(in), out) << in;
}

TEST_F(LocalisationTest, CountryCodeGivesTheLanguageOfTheFirstMatchingTag) {
    // The first tag with a matching region wins, not the country's main language: "es" gives "ca"
    // and "gb" gives "cy". The region must match as a whole, so "usa" does not match "us", and no
    // match gives "default".
    const std::map<std::string, std::string> cases = {
        {"us", "en"}, {"US", "en"}, {"es", "ca"},  {"gb", "cy"},      {"in", "gu"}, {"ar", "es"},
        {"vn", "vi"}, {"sy", "ar"}, {"kz", "kk"},  {"za", "af"},      {"xx", "default"},
        {"", "default"}, {"usa", "default"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(CountryCodeUtil::getLanguageCodeFromCountryCode(in), out) << in;
    // The log keeps the caller's casing although the match ignores it, hence one line for "us" and
    // another for "US".
    EXPECT_TRUE(LogCapture::contains("mysdk: getLanguageCodeFromCountryCode countryCode=us, re=en"));
    EXPECT_TRUE(LogCapture::contains("mysdk: getLanguageCodeFromCountryCode countryCode=US, re=en"));
}

TEST_F(LocalisationTest, FlagSupportIsExactlyUs) {
    FlagManager& flags = FlagManager::Instance();
    EXPECT_EQ(&FlagManager::Instance(), &flags);
    EXPECT_EQ(flags.listFlagSuport, (std::vector<std::string>{"us"}));
    EXPECT_TRUE(flags.hasFlag("us"));
    // The match is exact, unlike the conversions in CountryCodeUtil, so callers need to pass lower
    // case.
    EXPECT_FALSE(flags.hasFlag("US"));
    EXPECT_FALSE(flags.hasFlag(""));
    EXPECT_FALSE(flags.hasFlag("vn"));
    EXPECT_EQ(flags.getRanDomFlagSuport(), "us");

    // With an empty list there is no index to draw, and the result is an empty string.
    flags.listFlagSuport.clear();
    EXPECT_EQ(flags.getRanDomFlagSuport(), "");
}

TEST_F(LocalisationTest, RandomFlagIsUniformAndFollowsTheEngineSeed) {
    auto draw = [] {
        FlagManager& flags = FlagManager::Instance();
        // The service is fetched and its list filled on each draw, so the second run does not
        // depend on either surviving Engine::reset.
        flags.listFlagSuport = {"us", "vn", "jp"};
        std::vector<std::string> seq;
        for (int i = 0; i < 3000; ++i) seq.push_back(flags.getRanDomFlagSuport());
        return seq;
    };
    const auto first = draw();
    std::map<std::string, int> counts;
    for (auto& c : first) ++counts[c];
    ASSERT_EQ(counts.size(), 3u);
    for (auto& [code, n] : counts) {
        // 3000 draws over three codes give about 1000 each, with a standard deviation near 26. The
        // margin of 150 is wide enough for chance but catches a skewed draw.
        EXPECT_GT(n, 850) << code;
        EXPECT_LT(n, 1150) << code;
    }
    Engine::reset(settings());  // a fresh process with the same seed draws the same flags
    EXPECT_EQ(draw(), first);
}

TEST_F(LocalisationTest, ShippedFlagLoadsAndMissingCodesFallBackToTheDefault) {
    FlagManager& flags = FlagManager::Instance();
    // The first argument is the wanted code, the second the code to use when the first has no
    // flag.
    auto us = flags.getFlagTexture("us", "us");
    ASSERT_NE(us, nullptr);
    EXPECT_GT(us->width, us->height);
    // Four bytes per pixel, in rows starting at the top left. The lookup below relies on this
    // layout, with red at offset 0 and blue at offset 2.
    ASSERT_EQ(us->pixels.size(), std::size_t(us->width) * us->height * 4);
    // The canton (top left) is blue, the top stripe at the far right red.
    const auto at = [&](int x, int y) { return &us->pixels[(std::size_t(y) * us->width + x) * 4]; };
    EXPECT_GT(at(2, 2)[2], at(2, 2)[0]);
    EXPECT_GT(at(us->width - 1, 0)[0], at(us->width - 1, 0)[2]);

    auto fallback = flags.getFlagTexture("zz", "us");
    ASSERT_NE(fallback, nullptr);
    // Compared by pixel content, so the fallback need not be the same texture object.
    EXPECT_EQ(fallback->pixels, us->pixels);
    // When neither code has a flag the result is null, so callers must check it before use.
    EXPECT_EQ(flags.getFlagTexture("zz", "yy"), nullptr);
    EXPECT_EQ(flags.getFlagTexture("", ""), nullptr);

    auto sprite = flags.getFlagSprite("zz", "us");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->pixels, us->pixels);
    // The sprite spans the whole texture.
    EXPECT_EQ(sprite->rect, (platform::Rect{0, 0, float(us->width), float(us->height)}));
    EXPECT_EQ(flags.getFlagSprite("zz", "yy"), nullptr);

    // A code that tries to leave the flags folder is refused, and the default is used.
    auto escaped = flags.getFlagSprite("../../CMakeLists", "us");
    ASSERT_NE(escaped, nullptr);
    // The refusal does not end the lookup: the sprite carries the "us" pixels, just as for an
    // unknown code.
    EXPECT_EQ(escaped->texture->pixels, us->pixels);
    EXPECT_TRUE(LogCapture::contains("refused"));
}

TEST_F(LocalisationTest, FlagsRegisteredInMemoryAreServedLikeShippedOnes) {
    auto vn = std::make_shared<platform::Texture2D>(3, 2);
    // Flags are looked up as "Flags/" followed by the code, so this name makes the texture the
    // flag of "vn".
    platform::Resources::RegisterTexture("Flags/vn", vn);
    // Compares the shared pointers: the registered texture itself is returned, not a copy or the
    // "us" default.
    EXPECT_EQ(FlagManager::Instance().getFlagTexture("vn", "us"), vn);
    auto sprite = FlagManager::Instance().getFlagSprite("vn", "us");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture, vn);
}

}  // namespace
