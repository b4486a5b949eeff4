// Sine and cosine tables in tenths of a degree, angle wrapping, distances and ground movement.
#include "lumenta/lum_math.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "lumenta/lum_console.h"

// Turns a heading and a distance into a ground offset by table lookup, and measures distances,
// squared or plain. lum_init_math has to run before lum_move_along, because the tables hold zeros
// until then and a move would come out as zero. It also seeds std::rand, so numbers drawn earlier
// follow the default seed.
float lum_sin_table[3601];
float lum_cos_table[3601];

int lum_init_math()
{
    lum_print("Initialising math routines...");
    // Entry i stands for i / 10 degrees, so 900 is 90 degrees; the inclusive bound fills the entry
    // for 360.0 too.
    for (int i = 0; i <= 3600; i++) {
        // The tables have always been built with this short pi; keep it so movement stays identical.
        double radians = (i / 10.0 / 360.0) * 2.0 * 3.1415926;
        lum_sin_table[i] = static_cast<float>(std::sin(radians));
        lum_cos_table[i] = static_cast<float>(std::cos(radians));
    }
    lum_print("Inserting random seed...");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return 0;
}

float lum_distance_2d_sq(float x1, float y1, float x2, float y2)
{
    float dx = x1 - x2;
    float dy = y1 - y2;
    return dx * dx + dy * dy;
}

float lum_distance_3d_sq(float x1, float y1, float z1, float x2, float y2, float z2)
{
    float dx = x1 - x2;
    float dy = y1 - y2;
    float dz = z1 - z2;
    return dx * dx + dy * dy + dz * dz;
}

float lum_distance_3d(float x1, float y1, float z1, float x2, float y2, float z2)
{
    double sq = lum_distance_3d_sq(x1, y1, z1, x2, y2, z2);
    return static_cast<float>(std::sqrt(sq));
}

// Heading 0 points along negative y and 90 along positive x. The outputs are offsets, not
// positions.
void lum_move_along(float distance, float heading, float *out_x, float *out_y)
{
    // Headings outside 0..360 would index past the tables; bring them back into range first.
    if (!(heading >= 0.0f && heading <= 360.0f)) {
        // NaN and infinity have no usable remainder, so they count as heading 0.
        if (std::isfinite(heading)) {
            heading = std::fmod(heading, 360.0f);
            if (heading < 0.0f)
                heading += 360.0f;
        } else {
            heading = 0.0f;
        }
    }

    // The lookup takes the angle within its quadrant: heading 135.0 gives start 90 and k 450, so
    // both offsets are about 0.707 times the distance.
    float start;
    if (heading <= 90.0f)
        start = 0.0f;
    else if (heading <= 180.0f)
        start = 90.0f;
    else if (heading <= 270.0f)
        start = 180.0f;
    else
        start = 270.0f;

    int k = static_cast<int>((heading - start) * 10.0f);
    if (k < 0)
        k = 0;
    if (k > 3600)
        k = 3600;
    float s = lum_sin_table[k];
    float c = lum_cos_table[k];

    if (heading <= 90.0f) {
        *out_y = -(c * distance);
        *out_x = s * distance;
    } else if (heading <= 180.0f) {
        *out_y = s * distance;
        *out_x = c * distance;
    } else if (heading <= 270.0f) {
        *out_y = c * distance;
        *out_x = -(s * distance);
    } else {
        *out_y = -(s * distance);
        *out_x = -(c * distance);
    }
}
