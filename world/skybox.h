// Skyboxes: the five records of six face textures each.
#pragma once

struct SKYBOX {
    int front, back, top, bottom, left, right; // texture names
};

extern SKYBOX skyboxes[5];
