// The camera's state, shared by the level run, the editor, sound and the drawing.
#pragma once

struct CAMERA_OFFSET { float x, y, z; };

enum CAMERA_MODE {
    CAMERA_CHASE = 0,   // behind the player (or above the editor's cursor)
    CAMERA_FREE = 1,    // mouse and W/A/S/D/Q/Z
};

extern unsigned char camera_mode;    // a CAMERA_MODE
extern bool camera_follow;           // the free camera turns with the player's heading
extern CAMERA_OFFSET camera_offset;
extern float camera_pitch;           // degrees
extern float camera_turn;            // degrees
extern float camera_fov;             // degrees

// The free camera's step: mouse turns it, W, S, A, D move it (the last held decides), Q, Z lift it.
void free_camera();
