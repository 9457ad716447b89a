#pragma once
// The screens of a running-crowd level: the main menu before a run (its
// initialisation also runs the offline-earnings check and prepares the lucky
// wheel at every launch), the in-run screen, and the lose screen after a
// failed run.
#include "game/core/screens/ScreenUI.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Graphic.h"

class SettingCtrl;
class LuckySpin;

namespace Tovu {

class OfflineEarning;

class MainMenu : public ScreenUI {
public:
    platform::Handle<platform::ui::EventTrigger> startButton;  // starts the run on pointer down
    platform::Handle<platform::ui::Button> settingButton;
    platform::Handle<platform::ui::Button> removeAdsBtn;
    platform::Handle<platform::ui::Button> restoreBtn;
    platform::Handle<platform::ui::Button> openLuckySpinBtn;
    platform::Handle<SettingCtrl> settingPanel;
    platform::Handle<platform::ui::Text> levelText;
    platform::Handle<OfflineEarning> offlineEarning;
    platform::Handle<LuckySpin> luckySpin;

    void Initialize(UIManager* manager) override;
    void ActiveScreen() override;
    void OpenSpin();
    void SettingOnClick();
    void RemoveAds();
    void Restore();
    void OnClickPlay();

private:
    bool bound_ = false;
};

class Ingame : public ScreenUI {
public:
    void Initialize(UIManager* manager) override;
};

class LoseUI : public ScreenUI {
public:
    platform::Handle<platform::ui::CanvasGroup> canvasGroup;
    platform::Handle<platform::ui::Button> continueButton;
    platform::Handle<platform::ui::Text> totalCoinsText;
    int havestCoin = 0;  // the amount shown during the count
    int totalCoins = 0;  // the amount paid

    void Initialize(UIManager* manager) override;
    void ActiveScreen() override;
    // Asks for the interstitial "LoseWhenRun" and creates the next level at once.
    void Continue();

private:
    platform::Routine countRoutine();
    platform::RoutineHandle countHandle_;
    bool bound_ = false;
};

}  // namespace Tovu
