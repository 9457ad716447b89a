#pragma once
// The widgets of the result, menu and lose panels, built on the panel's object
// as the scene assembly needs them:
//
//   EndGame      canvas group; "LevelText", "CoinText", "IconCoin",
//                "EndCoinAnchor", "Title", "TotalCoinTxt", "SkipBtn",
//                "ContinueBtn", "DeathPanel", "EndPanel", and "Bonus"
//                (UIBonus) with "Button", "MoneyBonusText", "CoinImage" and
//                "Arrow" (under "Bar")
//   MainMenu     "StartButton" (a pointer trigger), "SettingButton",
//                "RemoveAdsBtn", "RestoreBtn", "OpenLuckySpinBtn", "LevelText"
//   LoseUI       canvas group; "ContinueButton", "TotalCoinsText"
#include "platform/Scene.h"

class SettingCtrl;

namespace Tovu {

class EndGame;
class MainMenu;
class LoseUI;
class OfflineEarning;

EndGame* BuildEndGame(platform::GameObject& obj);
MainMenu* BuildMainMenu(platform::GameObject& obj);
LoseUI* BuildLoseUI(platform::GameObject& obj);
// Hands the menu the popups it opens.
void WireMainMenu(MainMenu& menu, SettingCtrl* settings, OfflineEarning* offline);

}  // namespace Tovu
