#pragma once
// The game's widgets on the screens' canvas, built as the scene assembly needs
// them:
//
//   "CoinDisplay"      CoinDisplay; children "CoinIcon", "CoinText", "LevelText"
//   "FXConnection"     FXConnection; children "Coin" (the coin icon) and
//                      "Group" (a burst's group), both hidden templates
//   "OfflineEarning"   OfflineEarning, hidden; "Popup" holds "TxtCoin",
//                      "ClaimBtn", "ClaimDoubleBtn"
//   "SettingPopup"     SettingCtrl, hidden; "AudioButton", "VibrationButton"
//                      (children "Bg", "Label", "Icon": the icon is the third),
//                      "RattingButton", "CloseButton"
#include "platform/Scene.h"

class FXConnection;
class SettingCtrl;

namespace Tovu {

class CoinDisplay;
class OfflineEarning;

CoinDisplay* BuildCoinDisplay(platform::GameObject* parent);
// `endPos`: where the coins fly to (the coin display's icon).
FXConnection* BuildFXConnection(platform::GameObject* parent, platform::GameObject* endPos);
OfflineEarning* BuildOfflineEarning(platform::GameObject* parent);
SettingCtrl* BuildSettingsPopup(platform::GameObject* parent);

}  // namespace Tovu
