/*
 * Builds a small popup hierarchy, instantiates it and checks what the copy carries over. Widget
 * settings and the reference to a camera outside the popup must survive, while the button's click
 * listener must stay with the original alone. Values are set on the template before the copy is
 * made, then read back through the copy's own components.
 */
#include <gtest/gtest.h>

#include "host/LogCapture.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/Fixture.h"

namespace {

using platform::GameObject;
using platform::Vector2;
namespace ui = platform::ui;

class UiCopyTest : public EngineTest {};

TEST_F(UiCopyTest, AUiTemplateCopiesWithItsWidgetsButNotItsListeners) {
    auto* cameraObj = GameObject::Create("UICamera");
    auto* camera = cameraObj->AddComponent<platform::Camera>();

    // Popup { Canvas, CanvasGroup, RectTransform } > Row { layout } > Ok { Image, Button } > Label { Text }
    auto* popup = GameObject::Create("Popup");
    auto* canvas = popup->AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::ScreenSpaceCamera;
    // The camera sits on its own object, not under Popup, so the copy has to keep pointing at this
    // same camera.
    canvas->worldCamera = camera->handle<platform::Camera>();
    canvas->sortingOrder = 12;
    popup->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    popup->AddComponent<ui::RectTransform>()->stretch();
    auto* row = GameObject::Create("Row", popup);
    row->AddComponent<ui::RectTransform>()->place({0.5f, 0.5f}, {300, 80});
    row->AddComponent<ui::HorizontalLayoutGroup>()->spacing = 7;
    auto* ok = GameObject::Create("Ok", row);
    ok->AddComponent<ui::RectTransform>()->place({0.5f, 0.5f}, {120, 60}, {10, -4});
    auto* image = ok->AddComponent<ui::Image>();
    image->color = {1, 0, 0, 1};
    image->setFillAmount(0.25f);
    auto* button = ok->AddComponent<ui::Button>();
    button->interactable = false;
    int clicks = 0;
    // The lambda captures the local counter by reference, so it may only run while this test body
    // is active.
    button->onClick.AddListener([&] { ++clicks; });
    auto* label = GameObject::Create("Label", ok)->AddComponent<ui::Text>();
    label->text = "OK";
    label->fontSize = 40;

    GameObject* copy = GameObject::Instantiate(popup);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(host::LogCapture::contains("cannot be copied"));
    auto* canvasCopy = copy->GetComponent<ui::Canvas>();
    ASSERT_NE(canvasCopy, nullptr);
    EXPECT_EQ(canvasCopy->sortingOrder, 12);
    EXPECT_EQ(canvasCopy->worldCamera.get(), camera);  // outside the copy: kept
    EXPECT_FLOAT_EQ(copy->GetComponent<ui::CanvasGroup>()->alpha, 0.5f);
    // Ok sits under Row, two levels below the popup, so this lookup has to reach past direct
    // children.
    auto* okCopy = copy->findChild("Ok");
    ASSERT_NE(okCopy, nullptr);
    // The second argument of place() comes back as sizeDelta and the third as anchoredPosition,
    // here {120, 60} and {10, -4}.
    EXPECT_EQ(okCopy->GetComponent<ui::RectTransform>()->sizeDelta, (Vector2{120, 60}));
    EXPECT_EQ(okCopy->GetComponent<ui::RectTransform>()->anchoredPosition, (Vector2{10, -4}));
    EXPECT_FLOAT_EQ(okCopy->GetComponent<ui::Image>()->fillAmount(), 0.25f);
    EXPECT_EQ(okCopy->GetComponent<ui::Image>()->color, (platform::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(copy->findChild("Row")->GetComponent<ui::HorizontalLayoutGroup>()->spacing, 7);
    EXPECT_EQ(okCopy->GetComponentInChildren<ui::Text>()->text, "OK");
    EXPECT_EQ(okCopy->GetComponentInChildren<ui::Text>()->fontSize, 40);

    auto* buttonCopy = okCopy->GetComponent<ui::Button>();
    ASSERT_NE(buttonCopy, nullptr);
    EXPECT_FALSE(buttonCopy->interactable);
    EXPECT_EQ(buttonCopy->onClick.listenerCount(), 0u);
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    // Invoking the event directly runs the listener although interactable is false; one listener
    // on the original takes clicks from 0 to 1.
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
