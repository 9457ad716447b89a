#pragma once
// The screen-space coin-fly effect object. Its inner working is built later.
#include "game/core/flow/Singleton.h"

class FXConnection : public Singleton<FXConnection> {};
