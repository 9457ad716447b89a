#pragma once
// The UI model in one include: rectangles, canvases, graphics, buttons, event
// triggers, layout groups, raycasts and pointer dispatch, plus the scene
// components screens and popups use (animation player, cameras, sprite renderers,
// pointer input).
#include "platform/Animation.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
