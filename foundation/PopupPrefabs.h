#pragma once
// The popup manager's resource, "Popup/PopupManager": the popup canvas with its
// PopupManager, the popup camera (child "PopupCamera"), the popups' parent
// (child "Popups") and the dimmer beneath the top popup ("Popups/Transparent",
// full-screen, switched off). It carries no popup templates.
namespace GamePlugins {

// Registers the prefab (registering again replaces it).
void registerPopupPrefabs();

}  // namespace GamePlugins
