#pragma once
// The battle screen's widgets, built under the panel's object:
//
//   "LevelText", "HeartBar" (hidden; "HealthBarAlly", "HealthBarEnemy"),
//   "ControlPanel": "StartButton", "CardInfoButton", "BuyMelee0", "BuyMelee1",
//     "BuyRanger" (each with "Price", "BuyDisplay", "SummonDisplay",
//     "AdsDisplay"), "AllyInventory" (its "Holder" and a hidden "SummonTemplate")
//   "SupplyPanel" (hidden; "CoinSupplyTxt", "CollectSupplyBtn"),
//   "Reinforcements" (hidden; "CallHelp", "CloseBtn", "Icon"),
//   "BattleTutorial" (hidden; "Hand", "ArrowR", "ArrowT"),
//   "BuyAllyTutorial" (hidden; "Hand").
namespace Tovu {

class BattlePanel;
struct ChessContainerSO;

// `allyContainer`: the allied pieces the catalogue shows a card for (none: an empty catalogue).
void BuildBattlePanel(BattlePanel& panel, const ChessContainerSO* allyContainer = nullptr);

}  // namespace Tovu
