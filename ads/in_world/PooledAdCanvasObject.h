#pragma once
// The billboard mechanisms every billboard of the adapter family shares: the
// board objects, the height follow and the look-at mode, and switching the
// renderers of a surface for show and hide.
//
// Each frame the owning adapter steps its billboards in use (onUpdate): first
// the height follow, then the look-at mode; both are skipped while the
// billboard has no target, and a step of a billboard whose object is gone
// does nothing.
#include <vector>

#include "ads/in_world/BaseAdCanvasObject.h"
#include "platform/Scene.h"
#include "platform/world/Renderer.h"

namespace davazi::sdk {

class PooledAdCanvasObject : public BaseAdCanvasObject {
public:
    // A yTaget at or below this takes the target's current height.
    static constexpr float kTakeTargetHeight = -10000;
    // Height follow: units per second, the band around the origin that does
    // not move the billboard, and the pending offset that is left alone.
    static constexpr float kFollowSpeed = 7.5f;
    static constexpr float kFollowBand = 1;
    static constexpr float kFollowDeadZone = 0.1f;

    // The board objects (scene value).
    std::vector<platform::Handle<platform::GameObject>> listObBoard;
    bool isFollowY = false;
    float yTagetOrigin = 0;
    float preYtaget = 0;
    float yWillSet = 0;

    // Height follow, then look-at.
    void onUpdate() override;
    // Clears the pending height offset.
    void enableMesh() override;
    void setFollowY(bool isfl, float yTaget) override;
    // Every board object active exactly when `isDisable` is false.
    void setStatusObj(bool isDisable) override;

    // One frame of the height follow over `deltaTime` seconds.
    void stepFollowY(float deltaTime);
    // The look-at mode: turn about the vertical axis toward the target.
    void stepLookAt();

    // Switches a surface: the frame's renderer (on the parent of `mesh`'s
    // object) and `mesh` to `on`, and `defaultMesh`, when present, to
    // `defaultOn`.
    static void switchSurface(platform::MeshRenderer* mesh, platform::Renderer* defaultMesh, bool on,
                              bool defaultOn);
    // Every board object inactive.
    void hideBoards();

    // The board objects of a copy point into the copy.
    void remapReferences(const platform::CloneMap& map) override;

    // Called by the pool on a copy it has just made and set up.
    virtual void onPoolCopy() {}

    // Whether the billboard's last show or hide was a show.
    bool isShown() const { return shown_; }

protected:
    PooledAdCanvasObject() = default;
    PooledAdCanvasObject(const PooledAdCanvasObject&) = default;
    // The show and hide of a billboard report here, so its adapter can count
    // the hand-outs that were shown.
    void markShown(bool on);

private:
    friend class PooledAdCanvas;
    void followY(const platform::Transform& target, float deltaTime);
    void lookAt(const platform::Transform& target);
    bool shown_ = false;
    // This hand-out was counted as shown (true while not handed out).
    bool countedThisUse_ = true;
};

}  // namespace davazi::sdk
