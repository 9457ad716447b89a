#pragma once
// Pressable UI: the listener list of a UI event, the marker of objects that take
// pointer events, and buttons.
#include <cstddef>
#include <functional>

#include "platform/Event.h"
#include "platform/Scene.h"

namespace platform::ui {

// A UI event's listeners, run in the order added. Invoke works on a snapshot, so
// a listener may add or remove listeners while it runs; an exception from a
// listener leaves Invoke (the pointer dispatch logs it).
template <typename... Args>
class UIEvent {
public:
    SubscriptionId AddListener(std::function<void(Args...)> fn) { return event_.subscribe(std::move(fn)); }
    bool RemoveListener(SubscriptionId id) { return event_.unsubscribe(id); }
    void RemoveAllListeners() { event_.clear(); }
    std::size_t listenerCount() const { return event_.size(); }
    void Invoke(Args... args) const { event_.raise(std::forward<Args>(args)...); }

private:
    Event<Args...> event_;
};

// Components that take pointer events derive from this as well as Component.
// The pointer's events go to the first object, from the one hit up through its
// parents, that holds such a component, and there to each of them that is
// active and enabled: the Component hooks OnPointerDown, OnPointerUp and
// OnPointerClick, and the two below.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
};

// A control that can be switched off: interactable, and no canvas group above
// it refusing interaction.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    bool IsInteractable() const;
};

class Button : public Selectable {
public:
    Button() = default;
    // A copy takes the switches but no click listeners: those are code, added
    // by whoever holds the copy.
    Button(const Button& other) : Selectable(other) {}
    std::shared_ptr<Component> clone() const override { return std::make_shared<Button>(*this); }
    // Run on a click while the button is active, enabled and interactable.
    UIEvent<> onClick;
    void OnPointerClick(const PointerEventData&) override;
};

}  // namespace platform::ui
