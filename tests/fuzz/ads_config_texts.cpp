// Feeds arbitrary text to every text parser of the ads configuration: network
// orders (with and without the "ru" rewrite), comma lists, interval and
// level-step tables, and the special conditions in their remote (JSON object)
// and stored (JSON array) forms. Nothing may crash; the special conditions
// written out must read back to the same conditions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/orchestration/ObjectAdsCf.h"
#include "platform/Log.h"

using davazi::sdk::ObjectAdsCf;

namespace {

std::int32_t hubSwitchOn() { return 1; }

void checkSpecialRoundTrip(const ObjectAdsCf& cf) {
    ObjectAdsCf back("default");
    back.parSerSpecialStep(cf.specialData);
    if (back.listSpecialShow.size() != cf.listSpecialShow.size()) std::abort();
    for (std::size_t i = 0; i < cf.listSpecialShow.size(); ++i) {
        const auto& a = cf.listSpecialShow[i];
        const auto& b = back.listSpecialShow[i];
        if (a.startCon != b.startCon || a.endCon != b.endCon || a.deltal4Show != b.deltal4Show) std::abort();
        if (a.stepFull.size() > 3 && a.stepFull != b.stepFull) std::abort();
        if (a.stepGift.size() > 3 && a.stepGift != b.stepGift) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Debug::setFilter(platform::LogFilter::ExceptionsOnly);
    const std::string text(reinterpret_cast<const char*>(data), size);

    for (const char* country : {"default", "ru"}) {
        ObjectAdsCf::hubStatusLogicIron = country[0] == 'r' ? &hubSwitchOn : nullptr;
        ObjectAdsCf cf(country);
        cf.parSerStepBN(text);
        cf.parSerStepFull(text);
        cf.parSerStepGift(text);
        cf.parSerStepNative(text);
        cf.parSerStepFull2(text);
        cf.parSerExcluseFull(text);
        cf.parserIntervalnumoverShow(text, true);
        cf.parserIntervalnumoverShow(text, false);
        (void)ObjectAdsCf::listIntervaltoString(cf.fullListIntervalShow);
        cf.parserFullStepLevelShow(text);
        for (int lv : {-1, 0, 1, 5, 100}) (void)cf.GetStepLevelShowfull(lv);
        cf.parSerSpecialStep(text);
        for (const auto& c : cf.listSpecialShow) (void)c.toJsonOb();
    }
    ObjectAdsCf::hubStatusLogicIron = nullptr;

    // Remote form: whatever parses as JSON is handed over; errors are thrown to
    // the caller, which catches them.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_discarded()) {
        ObjectAdsCf cf("default");
        bool complete = true;
        try {
            cf.parSerSpecial(doc);
        } catch (const std::exception&) {
            complete = false;
        }
        if (complete && cf.specialData.size() > 3) checkSpecialRoundTrip(cf);
    }
    return 0;
}
