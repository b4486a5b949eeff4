// Angle arithmetic, distances and the sine/cosine tables for ground movement.
#pragma once

extern float lum_sin_table[3601]; // sin(i / 10 degrees)
extern float lum_cos_table[3601]; // cos(i / 10 degrees)

int lum_init_math();
// a + b brought back into 0..360 (one turn either way); inline, as the logic steps call it for
// every explosion fragment and goodie.
inline float lum_angle_add(float a, float b)
{
    float s = a + b;
    if (s > 360.0f)
        s -= 360.0f;
    if (s < 0.0f)
        s += 360.0f;
    return s;
}
float lum_distance_2d_sq(float x1, float y1, float x2, float y2);
float lum_distance_3d(float x1, float y1, float z1, float x2, float y2, float z2);
float lum_distance_3d_sq(float x1, float y1, float z1, float x2, float y2, float z2);
void lum_move_along(float distance, float heading, float *out_x, float *out_y);
