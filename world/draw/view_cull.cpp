// Leaving out what the camera cannot see. Models are most of a frame's vertices and most of
// them are out of the chase camera's sight, so each is tested against the view's six planes
// by a sphere that holds it, before anything of it is sent.
#include "world/draw/view_cull.h"

#include <cmath>
#include <GL/gl.h>

#include "lumenta/lum_model.h"
#include "world/level.h"

namespace {

bool have_frustum = false;
float planes[6][4]; // a x + b y + c z + d >= 0 inside, (a, b, c) of length 1
float depth_row[4];  // a level point's clip w: its depth in front of the eye
float pixel_scale;   // pixels per unit of length at depth 1

} // namespace

void take_view_frustum()
{
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    // Clip coordinates of a level point: P * translate(WORLD_OFFSET) * point; fold the
    // translation into the matrix's last column.
    float m[16];
    for (int i = 0; i < 16; i++)
        m[i] = p[i];
    for (int r = 0; r < 4; r++)
        m[12 + r] = p[12 + r] + WORLD_OFFSET * (p[r] + p[4 + r] + p[8 + r]);
    // Rows of the column-major matrix; each plane is the w row plus or minus another row.
    for (int k = 0; k < 3; k++)
        for (int sign = 0; sign < 2; sign++) {
            float *pl = planes[k * 2 + sign];
            float s = sign ? -1.0f : 1.0f;
            for (int c = 0; c < 4; c++)
                pl[c] = m[c * 4 + 3] + s * m[c * 4 + k];
            float len = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
            if (len > 0)
                for (int c = 0; c < 4; c++)
                    pl[c] /= len;
        }
    for (int c = 0; c < 4; c++)
        depth_row[c] = m[c * 4 + 3];
    // The projection's vertical focal length (the y row of its turning part) over half the
    // viewport's height.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    float focal = std::sqrt(m[1] * m[1] + m[5] * m[5] + m[9] * m[9]);
    pixel_scale = focal * 0.5f * static_cast<float>(viewport[3]);
    have_frustum = true;
}

float sphere_pixels(float x, float y, float z, float radius)
{
    if (!have_frustum)
        return 1.0e30f;
    float depth = depth_row[0] * x + depth_row[1] * y + depth_row[2] * z + depth_row[3];
    if (depth <= radius)
        return 1.0e30f;
    return radius * pixel_scale / depth;
}

bool sphere_in_view(float x, float y, float z, float radius)
{
    if (!have_frustum)
        return true;
    for (const float *pl : planes)
        if (pl[0] * x + pl[1] * y + pl[2] * z + pl[3] < -radius)
            return false;
    return true;
}

float model_reach(const Model *model, float scale)
{
    return model ? model->radius * scale : 1.0e30f;
}
