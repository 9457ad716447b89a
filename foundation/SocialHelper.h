#pragma once
// The game-services account facade (sign-in, leaderboards, achievements). On
// this platform almost every operation is empty; three of them call the
// game-services plugin's Java class "com.helper.game.GGHelper".
#include <functional>
#include <string>

#include "platform/Routine.h"
#include "platform/Scene.h"

namespace platform::ui {
class Image;
}

namespace davazi::sdk {

enum class LEADER_BOARD_TYPE : int { TYPE_LEVEL = 0 };

// Sign-in answer: (status, id, token, display name).
using onLoginService = std::function<void(int, const std::string&, const std::string&, const std::string&)>;

inline constexpr const char* kGameServicesClass = "com.helper.game.GGHelper";

class SocialHelper : public platform::Component {
public:
    // The first instance created; a later one is neither registered nor removed.
    // Cleared when the registered instance is destroyed.
    static SocialHelper* Instance;

    std::string achiveMentIdSunmit;
    int flagAuthent = -1;
    std::string leaderboadIdSubmit;
    int pointtoSubmit = 0;
    double progressAchivementSunmit = 1.0;
    // 1 or 2: signed in or signing in; 0: not; read by the delayed sign-in.
    int stateAuthent = 0;
    int stepAchiveSunmit = 0;

    void Awake() override;
    void Start() override {}
    void OnDestroy() override;

    // A routine for the caller to start: waits `seconds` of game time, then, by
    // stateAuthent, logs or answers `cb` with a failed sign-in. It ends quietly when
    // this component is gone by then.
    platform::Routine authentSocialDelay(onLoginService cb, float seconds);
    // Whether the game-services app is installed (this platform answers false).
    bool checkGamePlayInstalled();
    std::string getImgUrl() { return {}; }
    std::string getLeaderBoardId(LEADER_BOARD_TYPE type) { return {}; }
    // There is no avatar address: `cb(false)` at once when set; `img` is left alone.
    void showAvatar(platform::ui::Image* img, const std::function<void(bool)>& cb);

    // Calls into the plugin; a Java failure reaches the caller after the handle is released.
    void javaAuthen();
    void javaSubmitscore(int score, const std::string& lid);
    void javaShowLeaderboard();

    // Nothing to do on this platform.
    void authentSocial(onLoginService cb) {}
    void showLeaderBoard() {}
    void submitScore(LEADER_BOARD_TYPE type, int score) {}
    void submitArchivement(const std::string& archivement, double progress) {}
    void showArchivement() {}
    void incrementAchievement(const std::string& archivement, int stepAchive) {}
    void _submitArchivement(const std::string& archivementid, double progress) {}
    void _submitScore(const std::string& lid, int score) {}
    void _showArchivement() {}
    void _incrementAchievement(const std::string& aid, int step) {}
    void _showLeaderBoard() {}
};

}  // namespace davazi::sdk
