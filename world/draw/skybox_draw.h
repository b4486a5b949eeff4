// Loading and drawing skyboxes.
#pragma once

struct SKYBOX;

void load_skybox(SKYBOX *skybox, const char *path);
// Start-up only notes where each of the five skyboxes is described; its six faces are read
// the first time a level or the editor is about to show it (one skybox is in use at a time,
// and the five are some 8 MB of textures).
void note_skybox_file(int index, const char *path);
// Loads the faces of one of the five skyboxes unless they are loaded already; those of any
// other of the five are let go first.
void ready_skybox(SKYBOX *skybox);
void draw_skybox(const SKYBOX *skybox);
