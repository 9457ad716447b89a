#pragma once
// A navigation agent's own settings, as a template gives them to the agent
// service.
namespace platform {

struct NavAgentSettings {
    float speed = 3.5f;          // units per second
    float acceleration = 8;      // units per second squared
    float angularSpeed = 120;    // degrees per second
    float stoppingDistance = 0;  // the agent stops this far from its destination
    float radius = 0.5f;
    float height = 2;
};

}  // namespace platform
