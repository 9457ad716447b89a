#pragma once
// An empty screen with typed single-instance access.
#include "foundation/SingletonScreen.h"

namespace GamePlugins {

class TmpScreen : public SingletonScreen<TmpScreen> {
public:
    void Awake() override { SingletonScreen<TmpScreen>::Awake(); }

protected:
    void OnEnable() override { SingletonScreen<TmpScreen>::OnEnable(); }
    void Start() override { SingletonScreen<TmpScreen>::Start(); }
};

}  // namespace GamePlugins
