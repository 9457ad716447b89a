#pragma once
// Callbacks per pointer event on one object. Unlike a button, a trigger does not
// look at canvas groups' interactable switch; it runs whenever the pointer's
// events reach its object (active and enabled).
#include <functional>
#include <vector>

#include "platform/Scene.h"
#include "platform/ui/Button.h"

namespace platform::ui {

enum class EventTriggerType { PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4 };

class EventTrigger : public Component, public PointerHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UIEvent<const PointerEventData&> callback;
    };
    std::vector<Entry> triggers;

    // Adds an entry for `type` with one listener.
    void add(EventTriggerType type, std::function<void(const PointerEventData&)> fn);

    void OnPointerEnter(const PointerEventData& e) override { run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(const PointerEventData& e) override { run(EventTriggerType::PointerExit, e); }
    void OnPointerDown(const PointerEventData& e) override { run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventData& e) override { run(EventTriggerType::PointerClick, e); }

private:
    void run(EventTriggerType type, const PointerEventData& e);
};

}  // namespace platform::ui
