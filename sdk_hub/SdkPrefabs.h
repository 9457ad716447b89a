#pragma once
// The SDK's own resources as prefabs: the splash bar ("Popup/PopupSplashLoading")
// and the system popups ("Popup/PopupNotConnection", "Popup/PopupRate",
// "Popup/PopupUpdate", "Popup/PopupNotSupportIAP"). Widgets are named after the
// fields of their controller; buttons are found by those names.
namespace davazi::sdk {

// Registers the prefabs (registering again replaces them).
void registerSdkPrefabs();

}  // namespace davazi::sdk
