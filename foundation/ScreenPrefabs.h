#pragma once
// The screen framework's resource as a prefab: "Screen/ScreenManager", a screen
// canvas carrying the ScreenManager, with the child "Screens" under which the
// screens live. It holds no templates.
namespace GamePlugins {

// Registers the prefab (registering again replaces it).
void registerScreenPrefabs();

}  // namespace GamePlugins
