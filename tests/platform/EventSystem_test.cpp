// The scene's input event system as a component.
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "host/Host.h"
#include "platform/Scene.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
namespace ui = platform::ui;

class EventSystemComponentTest : public EngineTest {};

}  // namespace

TEST_F(EventSystemComponentTest, CurrentIsTheFirstActiveEnabledOne) {
    EXPECT_EQ(ui::EventSystem::current(), nullptr);

    // Each of the three fails in its own way: A's object is inactive, B's component is disabled,
    // and C1 is active itself but sits under an inactive parent. None may count as current.
    auto* inactive = GameObject::Create("A")->AddComponent<ui::EventSystem>();
    inactive->gameObject().SetActive(false);
    auto* disabled = GameObject::Create("B")->AddComponent<ui::EventSystem>();
    disabled->setEnabled(false);
    GameObject* hiddenParent = GameObject::Create("C");
    GameObject::Create("C1", hiddenParent)->AddComponent<ui::EventSystem>();
    hiddenParent->SetActive(false);
    EXPECT_EQ(ui::EventSystem::current(), nullptr);

    auto* live = GameObject::Create("D")->AddComponent<ui::EventSystem>();
    auto* later = GameObject::Create("E")->AddComponent<ui::EventSystem>();
    host::Engine::step();
    // Both D and E qualify here, so this checks that the earlier one wins.
    EXPECT_EQ(ui::EventSystem::current(), live);

    GameObject::Destroy(&live->gameObject());
    EXPECT_EQ(ui::EventSystem::current(), later);  // a destroyed one is absent at once
    // B was created before E, so enabling it again puts it ahead: the order of creation decides,
    // not the order of enabling.
    disabled->setEnabled(true);
    EXPECT_EQ(ui::EventSystem::current(), disabled);
}
