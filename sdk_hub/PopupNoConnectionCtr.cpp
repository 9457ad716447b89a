#include "sdk_hub/PopupNoConnectionCtr.h"

#include "foundation/TextUtil.h"
#include "platform/ui/RectTransform.h"

namespace davazi::sdk {

void PopupNoConnectionCtr::show(const std::string& ti, const std::string& msg) {
    if (auto* rt = gameObject().GetComponent<platform::ui::RectTransform>()) rt->stretch();
    // Lengths in characters as the engine counts them, not in bytes.
    if (auto* t = title.get()) t->text = text::utf16Length(ti) < 6 ? std::string(kDefaultTitle) : ti;
    if (auto* t = msgtxt.get()) t->text = text::utf16Length(msg) < 6 ? std::string(kDefaultMsg) : msg;
}

}  // namespace davazi::sdk
