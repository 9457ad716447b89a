// The compact text forms of the ads configuration and their parsers.
#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "ads/orchestration/ObjectAdsCf.h"
#include "foundation/TextUtil.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace davazi::sdk {

namespace adscf_detail {

namespace {

// Covers space and the run of ASCII codes from tab to carriage return (tab, line feed, vertical
// tab, form feed, carriage return). No locale is consulted, and a byte above 127 is not white
// whether char is signed or not.
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// Trims both ends, takes at most one sign, then demands digits up to the end. "+7" gives 7 and "
// -12 " gives -12, while "", "1 2" and "3.0" give nullopt, so a caller can tell a bad text from a
// real zero.
std::optional<std::int32_t> tryParseInt32(std::string_view text) {
    std::size_t i = 0, n = text.size();
    while (i < n && isWhite(text[i])) ++i;
    while (n > i && isWhite(text[n - 1])) --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Catches empty, all-white and sign-only texts. Without it the digit loop would not run and
    // they would read as 0.
    if (i >= n) return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is one past the maximum so that the magnitude 2147483648 survives until the
        // sign is applied. Testing after each digit also keeps the 64-bit value from overflowing,
        // however long the text is.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // The edge case let through above is settled here: 2147483648 is refused, -2147483648 is
    // accepted.
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// "cir:3,6#re:0,10" puts 3 and 6 into circle, 0 and 10 into re. A text with just a "cir:" item
// leaves the old fallback list standing, and when an item is repeated the last one wins, because
// each one clears its target before filling it.
void parseStepString(std::string_view step, std::vector<std::int32_t>& circle, std::vector<std::int32_t>& re) {
    for (std::string_view item : text::split(step, '#', true)) {
        std::vector<std::int32_t>* target = nullptr;
        if (item.starts_with("cir:")) {
            target = &circle;
            item.remove_prefix(4);
        } else if (item.starts_with("re:")) {
            target = &re;
            item.remove_prefix(3);
        } else {
            // The prefix match is exact and case-sensitive, so "Cir:3" is passed over and touches
            // neither list.
            continue;
        }
        parseCommaList(item, *target);
    }
}

// A bad piece is dropped alone: "3,x,10" gives 3 and 10. Order and duplicates are kept, and a list
// without any number ends up empty.
void parseCommaList(std::string_view list, std::vector<std::int32_t>& out) {
    out.clear();
    for (std::string_view piece : text::split(list, ',', true)) {
        if (auto v = tryParseInt32(piece)) out.push_back(*v);
    }
}

namespace {

// For readers that give up the rest of an entry at its first bad part. The offending text goes
// into the message, which their catch blocks log.
std::int32_t parseInt32OrThrow(std::string_view text) {
    if (auto v = tryParseInt32(text)) return *v;
    throw std::invalid_argument(fmt::format("'{}' is not a decimal 32-bit integer", text));
}

// Integer conversion of a JSON value: numbers (fractions round half to even),
// decimal strings, booleans; null gives 0.
template <class Json>
std::int32_t jsonToInt32(const Json& v) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    if (v.is_null()) return 0;
    if (v.is_boolean()) return v.template get<bool>() ? 1 : 0;
    // Tested before the general integer check because nlohmann's is_number_integer is also true
    // for unsigned values; a very large one read as signed would come out wrong instead of being
    // refused.
    if (v.is_number_unsigned()) {
        auto u = v.template get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) throw std::out_of_range("value is too large for a 32-bit integer");
        return static_cast<std::int32_t>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.template get<std::int64_t>();
        if (i < lo || i > hi) throw std::out_of_range("value is out of the 32-bit integer range");
        return static_cast<std::int32_t>(i);
    }
    if (v.is_number_float()) {
        double d = v.template get<double>();
        if (!std::isfinite(d)) throw std::out_of_range("value is not a finite number");
        // 2.5 gives 2 and 3.5 gives 4. The range is checked after rounding, so 2147483647.4 still
        // converts.
        double r = std::nearbyint(d);  // default rounding: half to even
        if (r < double(lo) || r > double(hi)) throw std::out_of_range("value is out of the 32-bit integer range");
        return static_cast<std::int32_t>(r);
    }
    // Strings take the decimal reader, not the rounding above: "12" converts and "1.5" throws,
    // although the number 1.5 gives 2.
    if (v.is_string()) return parseInt32OrThrow(v.template get_ref<const std::string&>());
    throw std::invalid_argument(fmt::format("a JSON {} does not convert to an integer", v.type_name()));
}

// Stricter than jsonToInt32: apart from null, which gives an empty text, nothing is converted, so
// a number where a step string is expected throws.
template <class Json>
std::string jsonToText(const Json& v) {
    if (v.is_null()) return {};
    if (!v.is_string()) throw std::invalid_argument(fmt::format("a JSON {} is not a string", v.type_name()));
    return v.template get<std::string>();
}

template <class Json>
void specialFromJson(SpecialConditionShow& c, const Json& ob) {
    // Stands outside the try block so that it reaches the caller, while a value that does not
    // convert is logged below and goes no further.
    if (!ob.is_object()) throw std::invalid_argument(fmt::format("a special condition is a JSON {}, not an object", ob.type_name()));
    // Clearing these first means a failed read leaves no old gap or order behind. The range is not
    // reset, so a reused record keeps its former start and end where the keys are absent.
    c.deltal4Show = 0;
    c.stepFull.clear();
    c.stepGift.clear();
    try {
        // The order of reading decides what survives a failure: with a bad "delta", start and end
        // are already set while both step texts stay empty.
        if (auto it = ob.find("start"); it != ob.end()) c.startCon = jsonToInt32(*it);
        if (auto it = ob.find("end"); it != ob.end()) c.endCon = jsonToInt32(*it);
        if (auto it = ob.find("delta"); it != ob.end()) c.deltal4Show = jsonToInt32(*it);
        if (auto it = ob.find("full"); it != ob.end()) c.stepFull = jsonToText(*it);
        if (auto it = ob.find("gift"); it != ob.end()) c.stepGift = jsonToText(*it);
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string("mysdk: fromStringData ex=") + e.what());
    }
}

}  // namespace

}  // namespace adscf_detail

using namespace adscf_detail;

// ---------------------------------------------------------------------------
// Records.

void IntervalLevelShowfull::fromStringData(std::string_view data) {
    // Set before anything can fail, so each early way out leaves the entry marked invalid, which
    // is the mark parserIntervalnumoverShow filters on.
    deltal4Show = -1;
    try {
        auto parts = text::split(data, ',', false);
        if (parts.size() == 3) {
            startlevel = parseInt32OrThrow(parts[0]);
            endLevel = parseInt32OrThrow(parts[1]);
            std::int32_t delta = parseInt32OrThrow(parts[2]);
            // "1,10,3" gets delta 3; "10,10,3" and "10,1,3" get -1. The levels themselves are
            // stored in either case.
            deltal4Show = startlevel < endLevel ? delta : -1;
        }
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string("mysdk: fromStringData ex=") + e.what());
    }
}

// "5;9;cir:3#re:0" gives levels 5 to 9 with circle 3 and fallback 0. The lists are emptied first,
// so a record used again does not mix two entries.
void StepLevelShowfull::fromStringData(std::string_view data) {
    fullStepShowCircle.clear();
    fullStepShowRe.clear();
    try {
        auto parts = text::split(data, ';', false);
        if (parts.size() == 3) {
            startlevel = parseInt32OrThrow(parts[0]);
            endLevel = parseInt32OrThrow(parts[1]);
            // An empty third part is accepted: the level range is kept and both lists stay empty.
            if (!parts[2].empty()) {
                platform::Debug::Log(std::string("mysdk: StepLevelShowfull fromStringData data=").append(parts[2]));
                parseStepString(parts[2], fullStepShowCircle, fullStepShowRe);
            }
        }
    } catch (const std::exception& e) {
        platform::Debug::Log(std::string("mysdk: StepLevelShowfull fromStringData ex=") + e.what());
    }
}

void SpecialConditionShow::fromJson(const nlohmann::json& ob) { specialFromJson(*this, ob); }
void SpecialConditionShow::fromJson(const nlohmann::ordered_json& ob) { specialFromJson(*this, ob); }

// ordered_json keeps insertion order, so the stored text has a fixed key order, for example
// {"start":0,"end":3,"delta":60000,"full":"cir:3"}. Reading it back with fromJson restores the
// record, except that step texts of 3 characters or fewer come back empty.
std::string SpecialConditionShow::toJsonOb() const {
    nlohmann::ordered_json ob;
    ob["start"] = startCon;
    ob["end"] = endCon;
    ob["delta"] = deltal4Show;
    if (stepFull.size() > 3) ob["full"] = stepFull;
    if (stepGift.size() > 3) ob["gift"] = stepGift;
    // Invalid UTF-8 (never produced by a JSON source) is replaced, not thrown.
    return ob.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---------------------------------------------------------------------------
// Network orders.

namespace {

// Moves network 8 from the head of the circle in "ru" while the hub's switch is 1:
// "cir:8" becomes "cir:3", and ",8" is appended when no '8' remains.
std::string applyRuRule(const ObjectAdsCf& cf, std::string_view step) {
    std::string text(step);
    auto query = ObjectAdsCf::hubStatusLogicIron;
    // The pointer is tested before it is called, since no hub may exist yet. The text must begin
    // with "cir:8"; a circle further on does not trigger the rule by itself.
    if (query == nullptr || query() != 1 || cf.countrycode != "ru" || !text.starts_with("cir:8")) return text;
    for (std::size_t pos = text.find("cir:8"); pos != std::string::npos; pos = text.find("cir:8", pos + 5)) {
        text[pos + 4] = '3';
    }
    // The addition goes to the end of the whole text and so joins its last item: "cir:8,3#re:0"
    // becomes "cir:3,3#re:0,8", with 8 in the fallback list. "cir:8#re:8" becomes "cir:3#re:8" and
    // gets nothing more.
    if (text.find('8') == std::string::npos) text += ",8";
    return text;
}

// A circle / fallback order after the "ru" rule, logged under the parser's name.
void parseNetworkOrder(const ObjectAdsCf& cf, const char* parser, AdsCfText step, std::vector<std::int32_t>& circle,
                       std::vector<std::int32_t>& re) {
    if (!step || step->empty()) return;
    std::string text = applyRuRule(cf, *step);
    // Logged after the rule has run, so the log shows the order in force, which may differ from
    // the stored text.
    platform::Debug::Log(fmt::format("mysdk: {}={}", parser, text));
    parseStepString(text, circle, re);
}

}  // namespace

// The country and the hub's switch are consulted at parse time. A change to either takes effect at
// the next parse, not in lists already filled; the same holds for the interstitial and rewarded
// orders.
void ObjectAdsCf::parSerStepBN(AdsCfText step) {
    parseNetworkOrder(*this, "parSerStepBN", step, bnStepShowCircle, bnStepShowRe);
}

void ObjectAdsCf::parSerStepFull(AdsCfText step) {
    parseNetworkOrder(*this, "parSerStepFull", step, fullStepShowCircle, fullStepShowRe);
}

void ObjectAdsCf::parSerStepGift(AdsCfText step) {
    parseNetworkOrder(*this, "parSerStepGift", step, giftStepShowCircle, giftStepShowRe);
}

void ObjectAdsCf::parSerStepNative(AdsCfText step) {
    if (!step || step->empty()) return;
    parseCommaList(*step, nativeStepShow);
}

// A plain list without "cir:" or "re:", so the "ru" rule does not apply. A step string passed here
// loses its prefixed piece: "cir:3,6" gives just 6.
void ObjectAdsCf::parSerStepFull2(AdsCfText step) {
    if (!step || step->empty()) return;
    platform::Debug::Log(std::string("mysdk: parSerStepFull2=").append(*step));
    parseCommaList(*step, full2StepShowCircle);
}

void ObjectAdsCf::parSerExcluseFull(AdsCfText excluse) {
    if (!excluse || excluse->empty()) return;
    platform::Debug::Log(std::string("mysdk: parSerExcluseFull=").append(*excluse));
    parseCommaList(*excluse, fullExcluseShowRunning);
}

// ---------------------------------------------------------------------------
// Level tables.

void ObjectAdsCf::parserIntervalnumoverShow(AdsCfText data, bool isFull) {
    auto& list = isFull ? fullListIntervalShow : clListIntervalShow;
    list.clear();
    if (!data) {
        platform::Debug::Log(fmt::format("mysdk: ObjectAdsCf parserIntervalnumover isfull-{} ex={}",
                                         isFull ? "True" : "False", "the interval text is absent"));
        return;
    }
    for (std::string_view entry : text::split(*data, ';', false)) {
        IntervalLevelShowfull item;
        item.fromStringData(entry);
        // "1,10,3;30,20,2" leaves one entry, levels 1 to 10 with spacing 3. A new record starts at
        // -1, so one that failed to parse is dropped as well.
        if (item.deltal4Show >= 0) list.push_back(item);
    }
}

// The separators nest: '&' between entries, ';' within an entry, '#' and ',' within its step
// string. Unlike the interval table, no entry is filtered out here.
void ObjectAdsCf::parserFullStepLevelShow(AdsCfText data) {
    fullListStepLevelShow.clear();
    if (!data) {
        platform::Debug::Log("mysdk: ObjectAdsCf parserFullStepLevelShow ex=the level-step text is absent");
        return;
    }
    for (std::string_view entry : text::split(*data, '&', false)) {
        StepLevelShowfull item;
        item.fromStringData(entry);
        fullListStepLevelShow.push_back(std::move(item));
    }
}

// The inverse of parserIntervalnumoverShow for valid entries: 1..10 with 3 and 20..30 with 2 give
// "1,10,3;20,30,2". An empty list gives an empty text.
std::string ObjectAdsCf::listIntervaltoString(const std::vector<IntervalLevelShowfull>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ';';
        out += fmt::format("{},{},{}", list[i].startlevel, list[i].endLevel, list[i].deltal4Show);
    }
    return out;
}

// Table order decides between overlapping ranges: with entries 1..5 and 3..9, level 4 gets the
// first and level 6 the second.
const StepLevelShowfull* ObjectAdsCf::GetStepLevelShowfull(int lv) const {
    for (const auto& item : fullListStepLevelShow) {
        if (item.startlevel <= lv && lv <= item.endLevel) return &item;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Special conditions.

template <class Json>
void ObjectAdsCf::parSerSpecialImpl(const Json& dicdata) {
    listSpecialShow.clear();
    if (dicdata.is_null() || (dicdata.is_object() && dicdata.empty())) return;
    if (!dicdata.is_object())
        throw std::invalid_argument(fmt::format("special conditions are a JSON {}, not an object", dicdata.type_name()));
    // Set before "data" is looked at, so a document with just a "type" still changes what the
    // conditions measure. A missing "type" means 0.
    specialType = 0;
    if (auto it = dicdata.find("type"); it != dicdata.end()) specialType = jsonToInt32(*it);
    auto data = dicdata.find("data");
    if (data == dicdata.end() || data->is_null()) return;
    if (!data->is_array())
        throw std::invalid_argument(fmt::format("special condition \"data\" is a JSON {}, not an array", data->type_name()));
    if (data->empty()) return;
    // The stored text changes only once every element was read, so a failure
    // keeps the last complete document.
    std::string text = "[";
    bool first = true;
    for (const auto& element : *data) {
        SpecialConditionShow c;
        c.fromJson(element);
        if (!first) text += ',';
        first = false;
        // The stored text is rebuilt from the parsed record, not copied from the input, so
        // parSerSpecialStep later reads normalized values: a "start" of "5" is stored as the
        // number 5.
        text += c.toJsonOb();
        listSpecialShow.push_back(std::move(c));
    }
    text += ']';
    specialData = std::move(text);
}

void ObjectAdsCf::parSerSpecial(const nlohmann::json& dicdata) { parSerSpecialImpl(dicdata); }
void ObjectAdsCf::parSerSpecial(const nlohmann::ordered_json& dicdata) { parSerSpecialImpl(dicdata); }

// Reads back what parSerSpecialImpl stored, but more leniently: a wrong shape is logged instead of
// thrown, and a bad element costs just itself. [{"start":0,"end":3},5] gives one condition and one
// log line.
void ObjectAdsCf::parSerSpecialStep(AdsCfText data) {
    // Returns before the list is cleared, so conditions read earlier stay. Texts as short as "[]"
    // never reach the JSON parser.
    if (!data || data->size() <= 3) return;
    listSpecialShow.clear();
    auto doc = platform::parseJsonOrDiscarded(*data);
    if (doc.is_discarded()) {
        platform::Debug::Log("mysdk: parSerSpecialStep ex=the stored special conditions are not JSON");
        return;
    }
    if (!doc.is_array()) {
        platform::Debug::Log(
            fmt::format("mysdk: parSerSpecialStep ex=the stored special conditions are a JSON {}, not an array",
                        doc.type_name()));
        return;
    }
    for (const auto& element : doc) {
        if (!element.is_object()) {
            platform::Debug::Log(fmt::format(
                "mysdk: parSerSpecialStep ex=a stored special condition is a JSON {}, not an object; skipped",
                element.type_name()));
            continue;
        }
        SpecialConditionShow c;
        c.fromJson(element);
        listSpecialShow.push_back(std::move(c));
    }
}

}  // namespace davazi::sdk
