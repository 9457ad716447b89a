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
//   "BuyAllyTutorial" (hidden; "Hand"),
//   "ChessInfo" (hidden; "CloseButton", "MeleeButton" and "RangerButton" with
//     their "Label", "MeleeDisplay" with "MeleeHolder", "RangerDisplay" with
//     "RangerHolder", a hidden "CardTemplate": "Icon", "Status", "Unlocked"
//     with "Health" and "Damage", "Locked"),
//   "UnlockCard" (hidden; "CloseButton", "Body": "Icon", "Status", "Health",
//     "Damage", "CollectButton"; it flies back to "CardInfoButton").
namespace Tovu {

class BattlePanel;
struct ChessContainerSO;

// `allyContainer`: the allied pieces the catalogue shows a card for (none: an empty catalogue).
void BuildBattlePanel(BattlePanel& panel, const ChessContainerSO* allyContainer = nullptr);

}  // namespace Tovu
