/*
 * Fits a canvas below the top edge of the safe area and reaches the current Android activity
 * through the Java bridge. Start applies the anchor once, so a later change of the safe area needs
 * another call of UpdateCanvasProperty. The bar height travels through one static:
 * GetNavigationBarHeight fills it and offset() reads it, so offset() reports a height of 0 until
 * that call has found the resource.
 */
#include "foundation/CanvasPropertyOverrider.h"

#include <fmt/format.h>

#include <exception>
#include <memory>
#include <utility>
#include <variant>

#include "platform/Device.h"
#include "platform/Java.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/ui/RectTransform.h"

namespace davazi::sdk {

using platform::java::JavaClass;
using platform::java::JavaObject;

std::int32_t CanvasPropertyOverrider::navigationBarHeight = 0;

namespace {

// A java.lang.Runnable whose run() calls a C++ callback on the Java thread that
// runs it. Nothing escapes it: an exception is logged.
class Runnable final : public platform::java::JavaProxy {
public:
    explicit Runnable(std::function<void()> target) : JavaProxy("java.lang.Runnable"), target_(std::move(target)) {}
    platform::java::Value invoke(const std::string& method, const platform::java::Args&) override {
        // Any other method name, or an empty function, is ignored; invoking an empty std::function
        // would throw std::bad_function_call.
        if (method != "run" || !target_) return std::monostate{};
        try {
            target_();
        } catch (const std::exception& e) {
            platform::Debug::LogException(e);
        } catch (...) {
            platform::Debug::LogException(std::string_view("RunOnAndroidUiThread: unknown exception"));
        }
        return std::monostate{};
    }

private:
    std::function<void()> target_;
};

JavaObject currentActivity(JavaClass& player) { return player.GetStaticObject(platform::java::kCurrentActivityField); }

}  // namespace

void CanvasPropertyOverrider::Start() { UpdateCanvasProperty(); }

void CanvasPropertyOverrider::UpdateCanvasProperty() {
    if (!isSafeCanvas) return;
    auto* rt = gameObject().GetComponent<platform::ui::RectTransform>();
    if (!rt) {
        platform::Debug::LogWarning(fmt::format("CanvasPropertyOverrider '{}': no RectTransform to fit", name()));
        return;
    }
    const int h = platform::Screen::height();
    if (h <= 0) {
        platform::Debug::LogWarning(fmt::format("CanvasPropertyOverrider '{}': the screen has no height", name()));
        return;
    }
    const platform::Rect safe = platform::Screen::safeArea();
    // Anchors are fractions of the parent, so the safe area's top edge is divided by the screen
    // height. With y = 100, height = 2200 and h = 2400 the anchor is 2300 / 2400, about 0.958. The
    // cast keeps the division in floating point.
    rt->anchorMax = platform::Vector2{1, (safe.y + safe.height) / float(h)};
}

platform::Rect CanvasPropertyOverrider::offset() const { return platform::Rect{0, 0, 0, float(navigationBarHeight)}; }

void CanvasPropertyOverrider::GetNavigationBarHeight() {
    // Declared in the order obtained, so they are released in reverse, also on failure.
    JavaClass player(platform::java::kPlayerClass);
    JavaObject activity = currentActivity(player);
    // Only released: whatever the call hands back.
    const platform::java::Value window = platform::java::bridge().call(activity.ref(), "getWindow", {});
    // The adopted object is a temporary, so the reference is released at the end of this
    // statement; get_if gives null when the result holds no object.
    if (auto* ref = std::get_if<platform::java::ObjectRef>(&window)) JavaObject::adopt(*ref);
    JavaObject resources = activity.CallObject("getResources");
    const std::int32_t id = resources.Call<std::int32_t>("getIdentifier", "navigation_bar_height", "dimen", "android");
    // Android answers 0 for a resource it does not know; the height read earlier then stays.
    if (id >= 1) navigationBarHeight = resources.Call<std::int32_t>("getDimensionPixelSize", id);
}

void CanvasPropertyOverrider::RunOnAndroidUiThread(std::function<void()> target) {
    JavaClass player(platform::java::kPlayerClass);
    JavaObject activity = currentActivity(player);
    // The callback moves into a shared proxy because run() may come after this function has
    // returned.
    activity.Call<void>("runOnUiThread", std::make_shared<Runnable>(std::move(target)));
}

TANDREL_PROCESS_RESET(resetCanvasPropertyOverrider) { CanvasPropertyOverrider::navigationBarHeight = 0; }

}  // namespace davazi::sdk
