#include "ads/in_world/GoogleHelper.h"

#include "foundation/TextUtil.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProcessState.h"

namespace davazi::sdk {

GoogleHelper* GoogleHelper::Instance = nullptr;

TANDREL_PROCESS_RESET(resetGoogleHelperStatics) { GoogleHelper::Instance = nullptr; }

void GoogleHelper::Awake() {
    if (!Instance) Instance = this;
}

void GoogleHelper::Start() { initListIds(platform::PlayerPrefs::GetString("mem_list_immirsive", "")); }

void GoogleHelper::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GoogleHelper::initListIds(const std::string& slist) {
    listIdsImmersive.clear();
    for (const auto& group : text::split(slist, '#')) {
        listIdsImmersive.push_back(text::splitCopy(group, ';'));
    }
}

}  // namespace davazi::sdk
