// Skyboxes: six faces from a description file, drawn around the camera.
#pragma once

struct SKYBOX {
    int front, back, top, bottom, left, right; // texture names
};

extern SKYBOX skyboxes[5];

void load_skybox(SKYBOX *skybox, const char *path);
void draw_skybox(const SKYBOX *skybox);
