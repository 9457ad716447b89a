#include "platform/ui/Button.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"

namespace platform::ui {

bool Selectable::IsInteractable() const { return interactable && groupsAllowInteraction(gameObject()); }

void Button::OnPointerClick(const PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void EventTrigger::add(EventTriggerType type, std::function<void(const PointerEventData&)> fn) {
    Entry e;
    e.eventID = type;
    e.callback.AddListener(std::move(fn));
    triggers.push_back(std::move(e));
}

void EventTrigger::run(EventTriggerType type, const PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    // Entries may be added while one runs: walk by index over the count at the start.
    const std::size_t n = triggers.size();
    for (std::size_t i = 0; i < n && i < triggers.size(); ++i)
        if (triggers[i].eventID == type) {
            auto cb = triggers[i].callback;  // a listener may clear the entries
            cb.Invoke(e);
        }
}

}  // namespace platform::ui
