#pragma once
// Placement records of the network adapters, their eCPM ladders of ad-unit ids,
// the placement-line reader that builds them, and the hub's per-placement show rule.
//
// Placement line: "names,highPriorityIndex,ids"
//   names  placement names joined by ';' (each gets its own record sharing the ids)
//   index  decimal integer, -1 for none: ids at 0 .. index are high priority
//   ids    ad-unit ids joined by ';', highest price floor first
// A configuration string joins any number of lines with '#'; the adapters split it
// and hand each line to AdPlacementLines::addAdPlacement. Nothing is trimmed.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/orchestration/AdCallBack.h"

namespace davazi::sdk {

// One ad-unit id of a ladder. Shared between ladders (AdPlacementNative::coppyFrom),
// so a flag set through one record is seen through the other.
struct AdECPMItem {
    std::string adsId;
    bool isLoaded = false;          // this id delivered an ad
    std::int64_t timeShow = 0;      // seconds since the epoch: banner loaded while wanted on screen
    std::int64_t time4Count = 0;    // copy of timeShow taken at the same moment
    std::int64_t countTimeShow = 0;
};

// The ordered ad-unit ids of one placement, highest floor first, no two equal.
struct AdECPMs {
    std::int32_t idxHighPriority = -1;  // ids at 0 .. idxHighPriority are high priority; -1 none
    std::int32_t idxCurrEcpm = 0;       // id being tried or whose ad is held
    std::vector<std::shared_ptr<AdECPMItem>> list;

    // Appends, in order, each ';'-separated piece longer than 3 characters that is
    // not in the list yet. Never clears the list.
    void listFromDstring(const std::string& secmps);
    // Copies both indices and replaces the own items by the other's (the same objects).
    void coppyIdSFrom(const AdECPMs& other);
    bool isContainAdId(const std::string& adid) const;
    bool isContain(const std::string& src) const;
};

class AdPlacementBase {
public:
    // Largest idPl handed out in this process (reset with the process state).
    static inline std::int64_t maxid = 0;

    AdPlacementBase();
    virtual ~AdPlacementBase() = default;

    // Creation time on the UTC clock in ms, made strictly increasing across records.
    std::int64_t idPl = 0;
    std::string placement;
    bool isLoading = false;
    bool isloaded = false;
    std::int32_t countLoad = 0;  // completed passes over the ladder in the current load
    bool isAdHigh = false;       // the ad being loaded or held comes from a high-priority id
    AdECPMs adECPM;
    AdCallBack cbLoad;
};

// Normal, collapsible and rectangle banners.
class AdPlacementBanner : public AdPlacementBase {
public:
    bool isShow = false;      // the hub wants it visible
    bool isRealShow = false;  // the network reports it visible
    std::int32_t posBanner = 0;  // an AD_BANNER_POS value
    std::shared_ptr<void> banner;  // the network's view object, owned by the adapter
};

class AdPlacementNative : public AdPlacementBase {
public:
    bool isShow = false;

    // Takes isShow, placement and the ladder of other; the two ladders then share
    // the same items.
    void coppyFrom(const AdPlacementNative& other);
};

// Open ads, native full-screen ads, interstitials and rewarded ads.
class AdPlacementFull : public AdPlacementBase {
public:
    AdCallBack cbShow;  // callback of the running show
};

// The show rule of one placement name, kept in the ads hub's rule table.
class AdCfPlacement {
public:
    std::int32_t flagShow = 2;  // "flag": 0 off, positive on
    std::int32_t lvStart = -1;  // "lv": lowest level that shows
    std::int32_t maxShow = 100; // "num": shows within one level
    std::int32_t delTime = 5;   // "del_time": least seconds between two shows
    std::int32_t numOver = 1;   // "over"
    std::int32_t apply_interval = 0;  // "apply_interval": 1 also obeys the kind's level intervals
    std::int64_t timeShow = 0;        // last show, seconds since the epoch
    std::int32_t lv4countShow = -1;   // level for which countshow counts
    std::int32_t countshow = 0;
    std::int32_t typeAd = 0;          // "type_ad": banner type asked for

    AdCfPlacement() = default;
    // A copy of every field but typeAd, which stays 0; defaults when other is absent.
    explicit AdCfPlacement(const AdCfPlacement* other);
    AdCfPlacement(const AdCfPlacement& other);  // same rule: typeAd stays 0
    AdCfPlacement(AdCfPlacement&&) noexcept = default;             // every field
    AdCfPlacement& operator=(AdCfPlacement&&) noexcept = default;  // every field
    // Ambiguous between the two copy forms; say which one is meant.
    AdCfPlacement& operator=(const AdCfPlacement&) = delete;

    // Fills the fields from a rule object ("flag", "lv", "num", "del_time", "over",
    // "apply_interval", "type_ad"); absent keys keep the current value, other keys
    // are ignored. Each value must be a number that fits 32 bits (a fraction is
    // truncated). Throws std::invalid_argument for a value that is not a number
    // (or a j that is not an object) and std::out_of_range for one that does not
    // fit; fields read before the failure keep their new value.
    void readJson(const nlohmann::json& j);
    // A rule with the defaults, filled by readJson.
    static AdCfPlacement fromJson(const nlohmann::json& j);
};

// Declared for the adapters; nothing uses them.
struct BannerInfo {
    bool isBNLoading = false;
    bool isBNloaded = false;
    bool isBNShow = false;
    bool isBNRealShow = false;
    std::int32_t posBanner = 0;
    std::shared_ptr<void> banner;
};

struct BannerPlacementCf {
    std::int32_t status = 1;
    std::int32_t timeAutoReload = 0;
    std::int32_t timeChangeCl = 20;
};

// Reader of placement lines into an adapter's dictionary of records.
struct AdPlacementLines {
    struct Line {
        std::vector<std::string> names;  // names of 3 or more characters, in line order
        std::string highPriority;        // second field, as written
        std::string ids;                 // third field, as written
    };

    // The fields of a well-formed line: exactly 3 ','-separated fields, the third
    // at least 6 characters long. None otherwise.
    static std::optional<Line> parse(const std::string& data);
    // The high-priority index. Throws std::invalid_argument when the text is not a
    // decimal integer (optional sign, digits, nothing else) and std::out_of_range
    // when it does not fit 32 bits.
    static std::int32_t parseHighPriority(const std::string& text);
    // Whether an ids field holds at least one id (a piece longer than 3 characters).
    static bool hasAdId(const std::string& ids);

    // Applies one placement line to dic: every accepted name gets its record (the
    // stored one, or a new T stored under the name with `placement` set), its
    // idxHighPriority set and the line's new ids appended. Malformed lines change
    // nothing. A line whose ids field holds no usable id creates no record (stored
    // records still take the index). A bad index throws (see parseHighPriority)
    // before any record is touched, when the line has an accepted name.
    template <typename T>
    static void addAdPlacement(std::map<std::string, std::shared_ptr<T>>& dic, const std::string& data) {
        const std::optional<Line> line = parse(data);
        if (!line || line->names.empty()) return;
        const std::int32_t idx = parseHighPriority(line->highPriority);
        const bool withIds = hasAdId(line->ids);
        for (const std::string& name : line->names) {
            std::shared_ptr<T> record;
            if (auto it = dic.find(name); it != dic.end()) {
                record = it->second;
            }
            if (!record) {
                if (!withIds) continue;  // an empty ladder is never stored
                record = std::make_shared<T>();
                record->placement = name;
                dic[name] = record;
            }
            record->adECPM.idxHighPriority = idx;
            record->adECPM.listFromDstring(line->ids);
        }
    }
};

}  // namespace davazi::sdk
