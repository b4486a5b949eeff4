// Loading and drawing skyboxes.
#pragma once

struct SKYBOX;

void load_skybox(SKYBOX *skybox, const char *path);
// Checks without loading pixels that a skybox's description file reads and that each of its
// six faces is there and whole; fatal with a message naming the file otherwise.
void check_skybox_file(const char *path);
// Start-up checks (check_skybox_file) and notes where each of the five skyboxes is described;
// its six faces are read the first time a level or the editor is about to show it (a level
// shows one, and the five are some 8 MB of textures).
void note_skybox_file(int index, const char *path);
// Loads the faces of one of the five skyboxes unless they are loaded already. Loaded faces
// are kept, also those of the other skyboxes.
void ready_skybox(SKYBOX *skybox);
void draw_skybox(const SKYBOX *skybox);
