// The cross-promotion list, the more-games document and the product-table
// download of FIRhelper.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "commerce/DeviceClock.h"
#include "commerce/InappHelper.h"
#include "commerce/InappUtil.h"
#include "commerce/LinkGuard.h"
#include "foundation/DownLoadUtil.h"
#include "foundation/ImageLoader.h"
#include "foundation/TextUtil.h"
#include "platform/AppsFlyer.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Firebase.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "sdk_hub/AppsFlyerHelperScript.h"
#include "sdk_hub/FIRhelper.h"
#include "sdk_hub/SDKManager.h"

namespace davazi::sdk {

using nlohmann::json;
using platform::Debug;
using platform::PlayerPrefs;

namespace {

// The store key of the list as parserPromo writes it; the remote key is a different one,
// cf_game_promo_android.
constexpr const char* kPromoList = "cf_game_promo";
constexpr const char* kPromoCampaign = "cross_promo_campaign";

// The lenient reader: an absent or non-text member gives an empty text instead of throwing, so an
// odd stored entry cannot stop the promotion. Fetched documents go through requiredText instead.
std::string member(const json& game, const char* name) {
    const auto it = game.find(name);
    return it != game.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<PromoGameOb> recordOf(const json& game) {
    auto ob = std::make_shared<PromoGameOb>();
    ob->pkg = member(game, "pkg");
    ob->name = member(game, "name");
    ob->appid = member(game, "appid");
    // The icon goes in through setImg because the frames are read back from the record with getImg
    // and listImgs.
    ob->setImg(member(game, "icon"));
    ob->link = member(game, "link");
    ob->des = member(game, "des");
    return ob;
}

// The stored promotion list's games; none when it does not read. Elements that
// are not objects stand as games without members.
std::optional<json> storedGames() {
    const std::string text = PlayerPrefs::GetString(kPromoList, "");
    // The shortest text that could hold a list, {"games":[]}, has 12 characters, so this drops the
    // emptied key and fragments without parsing them.
    if (text.size() <= 10) return std::nullopt;
    json doc = platform::parseJsonOrDiscarded(text);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("games");
    if (it == doc.end() || !it->is_array()) return std::nullopt;
    for (auto& g : *it)
        if (!g.is_object()) g = json::object();
    // doc is local, so the array is moved out rather than copied. An empty array is a result too,
    // which is why callers test for both no list and an empty one.
    return std::move(*it);
}

// The click log is one text with an entry ";pkg,milliseconds" per click, as onClickPromoGame
// writes it. An empty pkg is found in any text, even an empty one, so a game without a pkg counts
// as clicked.
bool isClicked(const std::string& clicks, const std::string& pkg) {
    return clicks.find(pkg) != std::string::npos;
}

// The cache file of an icon frame address.
std::string iconFile(const std::string& url) {
    // The cache test and the download's skip test both come through here, so they look at the same
    // file for an address.
    return DownLoadUtil::pathCache() + "/" + ImageLoader::url2nameData(url, 1);
}

// Whether the first frame of a game's icon is in the download cache: the file
// the widgets show first.
bool hasCachedIcon(const json& game) {
    PromoGameOb ob;
    ob.setImg(member(game, "icon"));
    const std::string first = ob.getImg(0);
    // The empty test comes first so that a game without an icon is not looked up under a file name
    // made from no address.
    return !first.empty() && platform::Files::exists(iconFile(first));
}

// The strict reader for fetched documents: an absent or non-text member throws, but an empty text
// passes.
std::string requiredText(const json& game, const char* name) {
    const auto it = game.find(name);
    if (it == game.end() || !it->is_string())
        throw std::runtime_error(std::string("cf_game_promo_android: a game needs a text \"") + name + "\"");
    return it->get<std::string>();
}

}  // namespace

// ---- Cross-promotion ----

void FIRhelper::parserPromo() {
    const std::string value = platform::firebase::RemoteConfig::GetValue("cf_game_promo_android").StringValue;
    if (value.empty()) return;
    Debug::Log("mysdk: cf_game_promo");
    const json doc = platform::parseJson(value);
    if (!doc.is_object()) throw std::runtime_error("cf_game_promo_android is not an object");
    // A document without "ver" counts as version 0, which is not above the stored version, 1 by
    // default, so it never forces the reset below.
    std::int64_t ver = 0;
    if (const auto it = doc.find("ver"); it != doc.end()) {
        if (!it->is_number_integer()) throw std::runtime_error("cf_game_promo_android: \"ver\" is not an integer");
        ver = it->get<std::int64_t>();
    }
    // A higher version drops the list, the current game and the note of the next one together,
    // since the last two refer to the old list. The click log stays, so games already clicked
    // remain passed over.
    if (ver > PlayerPrefs::GetInt("mem_ver_gamepromo", 1)) {
        gamePromoCurr.reset();
        // Capped before the cast, so 3000000000 is stored as 2147483647 and not as a negative
        // number.
        PlayerPrefs::SetInt("mem_ver_gamepromo", std::int32_t(std::min<std::int64_t>(ver, INT32_MAX)));
        PlayerPrefs::SetString(kPromoList, "");
        PlayerPrefs::SetString("mem_game_will_promo", "");
    }
    // Read after the reset on purpose: following a version jump there is no stored list, and the
    // fetched one is then taken without comparing.
    const auto stored = storedGames();
    const auto games = doc.find("games");
    if (games == doc.end() || games->is_null()) return;
    if (!games->is_array()) throw std::runtime_error("cf_game_promo_android: \"games\" is not an array");

    // Every game is checked whole before anything is written.
    nlohmann::ordered_json out;
    out["games"] = nlohmann::ordered_json::array();
    // With the version unchanged, the fetched list wins only if it brings a new pkg. With A and B
    // stored, a fetched B, A changes nothing, while A, C replaces the whole list and B drops out.
    // A changed link or text under a known pkg needs a higher version.
    bool replace = !stored || stored->empty();
    for (const auto& game : *games) {
        if (!game.is_object()) throw std::runtime_error("cf_game_promo_android: a game is not an object");
        nlohmann::ordered_json entry;
        for (const char* name : {"name", "pkg", "appid", "icon", "link", "des"}) entry[name] = requiredText(game, name);
        // Once a new game is found the comparison stops, but the loop goes on because the
        // remaining games must still be checked and copied.
        if (!replace) {
            const std::string& pkg = entry["pkg"].get_ref<const std::string&>();
            bool known = false;
            for (const auto& s : *stored) known = known || member(s, "pkg") == pkg;
            replace = !known;
        }
        out["games"].push_back(std::move(entry));
    }
    // An empty fetched list never replaces anything.
    if (!replace || games->empty()) return;
    PlayerPrefs::SetString(kPromoList, out.dump());
    // Without this reset getGamePromo would return the game cached from the old list.
    gamePromoCurr.reset();
    getGamePromo();
}

std::shared_ptr<PromoGameOb> FIRhelper::getGamePromo() {
    // The choice is kept until something resets it, so repeated calls give the same game and do
    // not move the rotation on.
    if (gamePromoCurr) return gamePromoCurr;
    const auto games = storedGames();
    if (!games || games->empty()) return nullptr;
    const std::string clicks = PlayerPrefs::GetString("mem_game_promo_click", "");
    const std::string will = PlayerPrefs::GetString("mem_game_will_promo", "");
    const std::size_t n = games->size();
    std::shared_ptr<PromoGameOb> fallback;
    for (std::size_t i = 0; i < n; ++i) {
        const json& game = (*games)[i];
        const std::string pkg = member(game, "pkg");
        if (isClicked(clicks, pkg)) continue;
        // A noted pkg of 4 characters or fewer counts as no note, and then the first unclicked
        // game is taken. With games gameA, gameB, gameC and the note gameB, gameA becomes the
        // fallback, gameB is chosen and gameC is noted for the next turn.
        if (will.size() <= 4 || pkg == will) {
            gamePromoCurr = recordOf(game);
            if (n > 1) {
                // The search wraps round and ends at k = n, the chosen game itself. That one is
                // unclicked, so a pkg is always found; a lone unclicked game notes itself again.
                for (std::size_t k = 1; k <= n; ++k) {
                    const std::string next = member((*games)[(i + k) % n], "pkg");
                    if (!isClicked(clicks, next)) {
                        PlayerPrefs::SetString("mem_game_will_promo", next);
                        break;
                    }
                }
            }
            break;
        }
        // Used when the noted game has been clicked since or is no longer in the list: the first
        // unclicked game stands in.
        if (!fallback) fallback = recordOf(game);
    }
    if (!gamePromoCurr) gamePromoCurr = fallback;
    // Every game has been clicked. Nothing is cached, so the next call looks again.
    if (!gamePromoCurr) return nullptr;
    downLoadIconPromoGame(*games, gamePromoCurr->pkg);
    return gamePromoCurr;
}

std::shared_ptr<PromoGameOb> FIRhelper::nextGamePromo() {
    // Dropping the cached game is what moves the rotation: getGamePromo then chooses by the pkg it
    // noted last time.
    gamePromoCurr.reset();
    return getGamePromo();
}

std::shared_ptr<PromoGameOb> FIRhelper::getGameHasIcon() {
    const auto games = storedGames();
    if (!games || games->empty()) return nullptr;
    const std::string clicks = PlayerPrefs::GetString("mem_game_promo_click", "");
    // Two passes: an unclicked game with a cached icon first, then any game with one, since here a
    // ready picture counts for more than a fresh game. The current game and the rotation are not
    // touched.
    for (const auto& game : *games)
        if (!isClicked(clicks, member(game, "pkg")) && hasCachedIcon(game)) return recordOf(game);
    for (const auto& game : *games)
        if (hasCachedIcon(game)) return recordOf(game);
    return nullptr;
}

std::optional<std::vector<std::shared_ptr<PromoGameOb>>> FIRhelper::getListGamePromo(int num) {
    const auto games = storedGames();
    // No list gives nullopt, while a stored but empty list gives an empty vector.
    if (!games) return std::nullopt;
    const std::string clicks = PlayerPrefs::GetString("mem_game_promo_click", "");
    const int n = int(games->size());
    int start = PlayerPrefs::GetInt("mem_idx_promo_ed", 0);
    // The saved index may come from a longer list that has been replaced since.
    if (start < 0 || start >= n) start = 0;
    Debug::Log(fmt::format("mysdk: getListGamePromo idxproed={}", start));
    std::vector<std::shared_ptr<PromoGameOb>> result;
    if (n == 0) return result;
    std::vector<std::shared_ptr<PromoGameOb>> clicked;
    int idx = start;
    int visited = 0;
    // One lap at most, with clicked games set aside. With games A to D, start 3, num 2 and no
    // clicks, it takes D and A and saves index 1, where the next call begins.
    do {
        const json& game = (*games)[std::size_t(idx)];
        (isClicked(clicks, member(game, "pkg")) ? clicked : result).push_back(recordOf(game));
        idx = (idx + 1) % n;
        ++visited;
    } while (int(result.size()) < num && visited < n);
    PlayerPrefs::SetInt("mem_idx_promo_ed", idx);
    // Clicked games only fill the places left after a full lap: with num 3, start 0 and B and C
    // clicked, the result is A, D, B.
    for (std::size_t i = 0; int(result.size()) < num && i < clicked.size(); ++i) result.push_back(clicked[i]);
    // Starts at the last game handed out, so the icons of the games after it are fetched ahead of
    // the next call.
    if (!result.empty()) downLoadIconPromoGame(*games, result.back()->pkg);
    return result;
}

// Each frame of the icon is fetched under its own address, the address under
// which the widgets look for it.
void FIRhelper::downLoadIconPromoGame(const json& listmemgames, const std::string& pkgstart) {
    // An empty list must stop here, because the step below takes a remainder by its size.
    if (!listmemgames.is_array() || listmemgames.empty()) return;
    const std::size_t n = listmemgames.size();
    // An empty or unknown pkgstart leaves the start at the first game.
    std::size_t at = 0;
    if (!pkgstart.empty()) {
        for (std::size_t i = 0; i < n; ++i)
            if (member(listmemgames[i], "pkg") == pkgstart) {
                at = i;
                break;
            }
    }
    // Covers five places of the ring from the start; a list of 3 entered at index 1 is walked 1,
    // 2, 0, 1, 2.
    for (int step = 0; step < 5; ++step, at = (at + 1) % n) {
        PromoGameOb ob;
        ob.setImg(member(listmemgames[at], "icon"));
        for (const auto& frame : ob.listImgs) {
            if (frame.empty() || platform::Files::exists(iconFile(frame))) continue;
            ImageLoader::loadImageTexture(frame, 100, 100, nullptr);
        }
    }
}

void FIRhelper::onClickPromoGame(const std::shared_ptr<PromoGameOb>& game) {
    if (!game) return;
    const std::int64_t now = DeviceClock::localMillis();
    // Must come before getGamePromo below, which reads this log to pass over the game just
    // clicked.
    PlayerPrefs::SetString("mem_game_promo_click",
                           PlayerPrefs::GetString("mem_game_promo_click", "") + ";" + game->pkg + "," +
                               std::to_string(now));
    logEvent("click_promo");
    if (AppsFlyerHelperScript::Instance) {
        // A failed attribution is only logged, so the player still reaches the store or link at
        // the end.
        try {
            platform::appsflyer::AppsFlyer::attributeAndOpenStore(game->appid, kPromoCampaign,
                                                                  {{"af_promo_appid", platform::Application::identifier()}});
        } catch (const std::exception& e) {
            Debug::LogError(std::string("mysdk: promo attribution failed: ") + e.what());
        }
    }
    // Compared by name, not by pointer, because the widgets may hold another record of the same
    // game, such as one from getListGamePromo. A click on a different game leaves the current one
    // in place.
    if (!gamePromoCurr || game->name == gamePromoCurr->name) {
        gamePromoCurr.reset();
        getGamePromo();
    }
    // A link of 10 characters or fewer is taken as none, and the store page of the pkg is opened
    // instead.
    if (game->link.size() > 10)
        LinkGuard::openLink(game->link, "promo");
    else
        LinkGuard::openStore(game->pkg, "promo");
}

// ---- More games ----

void FIRhelper::parserMoregame() {
    const std::string value = platform::firebase::RemoteConfig::GetValue("cf_more_game_android").StringValue;
    if (value.empty()) return;
    const json doc = platform::parseJson(value);
    if (!doc.is_object()) throw std::runtime_error("cf_more_game_android is not an object");
    const auto idIt = doc.find("id");
    if (idIt == doc.end() || !idIt->is_number()) throw std::runtime_error("cf_more_game_android: \"id\" is not a number");
    // A fractional id loses its fraction, so 7.0 and 7.9 both count as 7.
    const std::int64_t id = idIt->is_number_float() ? std::int64_t(idIt->get<double>()) : idIt->get<std::int64_t>();
    const std::int32_t stored = PlayerPrefs::GetInt("my_more_game_id_mem", 0);
    Debug::Log(fmt::format("mysdk: parserMoregame idcf={}, idmem={}", id, stored));
    // Only an id above the stored one is read, so changed content needs a higher id to be picked
    // up.
    if (id <= stored) return;
    SDKManager* sdk = SDKManager::Instance;
    std::vector<MoreGameOb> scratch;
    // With an SDKManager the games go straight into its own list; otherwise a scratch list lets
    // the same checks run.
    std::vector<MoreGameOb>& list = sdk ? sdk->listMoreGame : scratch;
    list.clear();
    if (const auto it = doc.find("btMore"); it != doc.end()) {
        if (!it->is_string()) throw std::runtime_error("cf_more_game_android: \"btMore\" is not a text");
        PlayerPrefs::SetString("my_more_game_btmore_mem", it->get<std::string>());
    }
    if (const auto games = doc.find("games"); games != doc.end()) {
        if (!games->is_array()) throw std::runtime_error("cf_more_game_android: \"games\" is not an array");
        // A missing member always throws. Null is allowed only where nullable is set and gives
        // nullopt, leaving the field's default; with nullable false the result always holds a
        // text, which is why the callers can dereference it at once.
        auto text = [](const json& g, const char* name, bool nullable) -> std::optional<std::string> {
            const auto it = g.find(name);
            if (it == g.end()) throw std::runtime_error(std::string("cf_more_game_android: a game lacks \"") + name + "\"");
            if (it->is_null() && nullable) return std::nullopt;
            if (!it->is_string())
                throw std::runtime_error(std::string("cf_more_game_android: \"") + name + "\" is not a text");
            return it->get<std::string>();
        };
        for (const auto& g : *games) {
            if (!g.is_object()) throw std::runtime_error("cf_more_game_android: a game is not an object");
            MoreGameOb& game = list.emplace_back();
            game.gameName = *text(g, "name", false);
            game.icon = *text(g, "icon", false);
            game.gameId = *text(g, "gameId", false);
            if (auto v = text(g, "playAbleAds", true)) game.playAbleAds = *v;
            const auto st = g.find("isStatic");
            if (st == g.end()) throw std::runtime_error("cf_more_game_android: a game lacks \"isStatic\"");
            if (st->is_number_integer()) {
                game.isStatic = std::int32_t(std::clamp<std::int64_t>(st->get<std::int64_t>(), INT32_MIN, INT32_MAX));
            } else if (st->is_number_float()) {
                // Clamped before the cast because converting a double outside the int range is
                // undefined in C++; 3.7 becomes 3.
                game.isStatic = std::int32_t(std::clamp(st->get<double>(), double(INT32_MIN), double(INT32_MAX)));
            } else if (!st->is_null()) {
                throw std::runtime_error("cf_more_game_android: \"isStatic\" is not a number");
            }
            if (auto v = text(g, "linkStore", true)) game.linkStore = *v;
        }
        // Placed after the loop, so a list that failed halfway is neither saved nor downloaded.
        if (sdk) {
            sdk->saveMoreGame();
            sdk->downMoreGame();
        }
    }
    // Written last: if any check above throws, the old id stays and the same document is read
    // again next time.
    PlayerPrefs::SetInt("my_more_game_id_mem", std::int32_t(std::clamp<std::int64_t>(id, INT32_MIN, INT32_MAX)));
}

// ---- Product table download ----

// The document is fetched over https into a temporary file, checked by parsing,
// and only then put in place and marked done, so a broken or partial download
// never replaces a good table.
void FIRhelper::getListSkuApp() {
    const std::string link = PlayerPrefs::GetString("mem_link_inapp", "");
    // The stored text is a three-character mark followed by the address. "105" is the mark the
    // callback writes after success, so a finished link is not fetched twice; at least 7
    // characters must follow the mark.
    if (link.size() <= 9 || text::startsWith(link, "105")) return;
    const std::string url = link.substr(3);
    if (InappHelper::tableHttpsOnly && !text::startsWith(text::toLowerAscii(url.substr(0, 8)), "https://")) {
        Debug::LogWarning("mysdk: IAP product table address refused (https only): " + url);
        return;
    }
    const std::string folder = platform::Application::persistentDataPath() + "/files/";
    // No separator is added, so kTableFile has to bring its own.
    const std::string target = platform::Application::persistentDataPath() + InappHelper::kTableFile;
    // Beside the target, so the later rename stays within one directory.
    const std::string temporary = target + ".download";
    try {
        platform::Files::createDirectories(folder);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("mysdk: ex=") + e.what());
        // The link keeps its mark, so a later call tries again.
        return;
    }
    // The texts are captured by copy because the callback may run after this method has returned.
    DownLoadUtil::downloadText(url, temporary, [url, target, temporary](int state) {
        // Any other state leaves the link unmarked as well, and the next call downloads again.
        if (state != 1) return;
        try {
            const auto bytes = platform::Files::readBytes(temporary);
            if (bytes.size() > InappHelper::kMaxTableBytes) throw std::runtime_error("larger than the size cap");
            // Parsed into a local that is then dropped; only whether the parsing throws matters
            // here.
            InappCountries check;
            InappUtil::parserDataSkus(std::string(bytes.begin(), bytes.end()), check);
            // The rename comes before the mark: if it throws, the link stays unmarked and is
            // retried. The other order could mark a table as done that was never put in place.
            platform::Files::rename(temporary, target);
            PlayerPrefs::SetString("mem_link_inapp", "105" + url);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("mysdk: IAP downloaded product table rejected: ") + e.what());
            // Removing the temporary file may fail in its turn, for example when it was never
            // written, and that must not escape from the callback.
            try {
                platform::Files::remove(temporary);
            } catch (const std::exception&) {
            }
        }
    });
}

}  // namespace davazi::sdk
