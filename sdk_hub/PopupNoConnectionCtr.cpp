#include "sdk_hub/PopupNoConnectionCtr.h"

#include "platform/ui/RectTransform.h"

namespace davazi::sdk {

void PopupNoConnectionCtr::show(const std::string& ti, const std::string& msg) {
    if (auto* rt = gameObject().GetComponent<platform::ui::RectTransform>()) rt->stretch();
    if (auto* t = title.get()) t->text = ti.size() < 6 ? std::string(kDefaultTitle) : ti;
    if (auto* t = msgtxt.get()) t->text = msg.size() < 6 ? std::string(kDefaultMsg) : msg;
}

}  // namespace davazi::sdk
