// The camera's state and the free camera's logic step.
#include "world/camera.h"

#include <allegro.h>
#include "lumenta/lum_math.h"

unsigned char camera_mode = CAMERA_CHASE;
bool camera_follow = false;
CAMERA_OFFSET camera_offset{0.0f, 0.0f, -10.0f};
float camera_pitch = 0.0f;
float camera_turn = 0.0f;
float camera_fov = 60.0f;

void free_camera()
{
    int mx = 0, my = 0;
    get_mouse_mickeys(&mx, &my);
    camera_pitch = lum_angle_add(camera_pitch, my * 0.25f);
    camera_turn = lum_angle_add(camera_turn, mx * 0.25f);

    // The last held key of W, S, A, D decides the step.
    float dx = 0.0f, dy = 0.0f;
    if (key[KEY_W])
        lum_move_along(0.1f, camera_turn, &dx, &dy);
    if (key[KEY_S])
        lum_move_along(-0.1f, camera_turn, &dx, &dy);
    if (key[KEY_A])
        lum_move_along(0.1f, lum_angle_add(camera_turn, -90.0f), &dx, &dy);
    if (key[KEY_D])
        lum_move_along(0.1f, lum_angle_add(camera_turn, 90.0f), &dx, &dy);
    if (key[KEY_Q])
        camera_offset.z -= 0.1f;
    if (key[KEY_Z])
        camera_offset.z += 0.1f;
    camera_offset.x -= dx;
    camera_offset.y += dy;
}
