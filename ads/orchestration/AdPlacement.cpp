/*
 * Turns ad settings held as text or JSON into records: id lists into AdECPMs, comma-separated
 * lines into AdPlacementLines::Line, and JSON rules into AdCfPlacement. Malformed input is met in
 * two ways: ids or names that are too short are skipped and a misshapen line gives nullopt, while
 * a number that can't be read or doesn't fit 32 bits throws. Records also draw their ids from the
 * shared counter maxid.
 */
#include "ads/orchestration/AdPlacement.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/SdkUtil.h"
#include "foundation/TextUtil.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

TANDREL_PROCESS_RESET(resetPlacementIds) { AdPlacementBase::maxid = 0; }

namespace {

// "abc" is rejected and "abcd" accepted; this also drops the empty pieces left by stray
// semicolons.
bool isAdId(std::string_view piece) { return text::utf16Length(piece) > 3; }

std::int32_t toInt32(const nlohmann::json& v, const char* key) {
    // The JSON library stores parsed non-negative integers as unsigned and negative ones as
    // signed, so each kind gets its own range check.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const auto n = v.get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(n);
        }
    } else if (v.is_number_unsigned()) {
        const auto n = v.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(n);
        }
    } else if (v.is_number_float()) {
        // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2. NaN fails both comparisons
        // and ends in the out_of_range below.
        const double d = std::trunc(v.get<double>());
        if (d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(d);
        }
    } else {
        throw std::invalid_argument(std::string("value of \"") + key + "\" is not a number: " + v.dump());
    }
    // Reached when a number of any kind failed its range check, such as 3000000000.
    throw std::out_of_range(std::string("value of \"") + key + "\" does not fit 32 bits: " + v.dump());
}

void readField(const nlohmann::json& j, const char* key, std::int32_t& field) {
    // An absent key leaves the field at its present value, so a rule needs to name just what it
    // changes.
    if (auto it = j.find(key); it != j.end()) field = toInt32(*it, key);
}

}  // namespace

// ---- AdECPMs ----

void AdECPMs::listFromDstring(const std::string& secmps) {
    // Appends to what the list already holds. On an empty list "abcd;ab;abcd" adds one item: "ab"
    // is too short and the second "abcd" is a duplicate.
    for (std::string_view piece : text::split(secmps, ';')) {
        if (!isAdId(piece)) continue;
        std::string id(piece);
        if (isContain(id)) continue;
        auto item = std::make_shared<AdECPMItem>();
        item->adsId = std::move(id);
        list.push_back(std::move(item));
    }
}

void AdECPMs::coppyIdSFrom(const AdECPMs& other) {
    idxHighPriority = other.idxHighPriority;
    idxCurrEcpm = other.idxCurrEcpm;
    if (&other == this) {
        list.clear();  // emptied first, so nothing is left to append
        return;
    }
    list.clear();
    // Copies the shared pointers, not the items, so a change to an item shows in both lists.
    list.insert(list.end(), other.list.begin(), other.list.end());
}

bool AdECPMs::isContainAdId(const std::string& adid) const { return isContain(adid); }

bool AdECPMs::isContain(const std::string& src) const {
    for (const auto& item : list) {
        if (item && item->adsId == src) return true;
    }
    return false;
}

// ---- Records ----

AdPlacementBase::AdPlacementBase() {
    idPl = SdkUtil::CurrentTimeMilis();
    // Keeps ids strictly rising even when records are made within one millisecond or the clock
    // steps back: with maxid at 1000 and a clock of 998, the new id is 1001.
    if (maxid >= idPl) idPl = maxid + 1;
    maxid = idPl;
}

void AdPlacementNative::coppyFrom(const AdPlacementNative& other) {
    isShow = other.isShow;
    placement = other.placement;
    adECPM.coppyIdSFrom(other.adECPM);
}

// ---- AdCfPlacement ----

AdCfPlacement::AdCfPlacement(const AdCfPlacement* other) {
    // A null source leaves the fields at their defaults.
    if (!other) return;
    flagShow = other->flagShow;
    lvStart = other->lvStart;
    maxShow = other->maxShow;
    delTime = other->delTime;
    numOver = other->numOver;
    apply_interval = other->apply_interval;
    timeShow = other->timeShow;
    lv4countShow = other->lv4countShow;
    countshow = other->countshow;
}

AdCfPlacement::AdCfPlacement(const AdCfPlacement& other) : AdCfPlacement(&other) {}

void AdCfPlacement::readJson(const nlohmann::json& j) {
    // Checked before any field is read, so a value that isn't an object changes nothing.
    if (!j.is_object()) {
        throw std::invalid_argument("placement rule is not an object: " + j.dump());
    }
    readField(j, "flag", flagShow);
    readField(j, "lv", lvStart);
    readField(j, "num", maxShow);
    readField(j, "del_time", delTime);
    readField(j, "over", numOver);
    readField(j, "apply_interval", apply_interval);
    readField(j, "type_ad", typeAd);
}

AdCfPlacement AdCfPlacement::fromJson(const nlohmann::json& j) {
    AdCfPlacement cf;
    cf.readJson(j);
    return cf;
}

// ---- Placement lines ----

std::optional<AdPlacementLines::Line> AdPlacementLines::parse(const std::string& data) {
    const std::vector<std::string_view> fields = text::split(data, ',');
    // Exactly three fields are needed, so a line with no ids, such as "cl_default,-1,", yields
    // nullopt.
    if (fields.size() != 3 || text::utf16Length(fields[2]) < 6) return std::nullopt;
    Line line;
    for (std::string_view name : text::split(fields[0], ';')) {
        // Short names are dropped without rejecting the line, so a result may have an empty names
        // list.
        if (name.empty() || text::utf16Length(name) < 3) continue;
        line.names.emplace_back(name);
    }
    // Kept as text; a bad index therefore surfaces in parseHighPriority, not here.
    line.highPriority = std::string(fields[1]);
    line.ids = std::string(fields[2]);
    return line;
}

std::int32_t AdPlacementLines::parseHighPriority(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Catches both an empty string and a lone sign.
    if (i == text.size()) {
        throw std::invalid_argument("placement line: high-priority index is not an integer: \"" + text + "\"");
    }
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            throw std::invalid_argument("placement line: high-priority index is not an integer: \"" + text +
                                        "\"");
        }
        // Past 4294967296 further digits are checked but no longer added. The value is then
        // already outside 32 bits, so the range check below still throws.
        if (value <= std::int64_t{1} << 32) value = value * 10 + (c - '0');  // capped: stays far from overflow
    }
    if (negative) value = -value;
    // Tested after the sign is applied, so "-2147483648" passes while "2147483648" throws.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range("placement line: high-priority index outside 32 bits: \"" + text + "\"");
    }
    return static_cast<std::int32_t>(value);
}

bool AdPlacementLines::hasAdId(const std::string& ids) {
    for (std::string_view piece : text::split(ids, ';')) {
        // Same length test as listFromDstring, so "abc;ab" counts as having no id.
        if (isAdId(piece)) return true;
    }
    return false;
}

}  // namespace davazi::sdk
