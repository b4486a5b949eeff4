// Loading and drawing skyboxes.
#pragma once

struct SKYBOX;

void load_skybox(SKYBOX *skybox, const char *path);
void draw_skybox(const SKYBOX *skybox);
