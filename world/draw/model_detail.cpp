// Models far from the camera stand a few dozen pixels tall, where the outline of a coarser grid
// looks the same and most of the full model's triangles cover a pixel or less; those cost the
// renderer nearly as much as large ones (each touches a block of pixels and a set-up), so the
// far version with about a third of the triangles is drawn there.
#include "world/draw/model_detail.h"

#include "world/draw/view_cull.h"

namespace {

// Below this radius on screen the far version is drawn: in the 640 x 480 frame the goodies
// beyond about seven units from the eye, the enemies beyond eleven to fourteen (the chase camera
// is five above the player); twice as far at 1280 x 1024.
const float FAR_PIXELS = 24.0f;

struct FAR_LIST {
    unsigned int list, far_list;
};

const int FAR_LIST_COUNT = 16;
FAR_LIST far_lists[FAR_LIST_COUNT];

} // namespace

void note_far_list(unsigned int list, unsigned int far_list)
{
    if (list == 0)
        return;
    FAR_LIST *free_row = nullptr;
    for (FAR_LIST &row : far_lists) {
        if (row.list == list) {
            row.far_list = far_list;
            return;
        }
        if (!free_row && row.list == 0)
            free_row = &row;
    }
    if (free_row && far_list != 0)
        *free_row = FAR_LIST{list, far_list};
}

unsigned int far_list_of(unsigned int list)
{
    for (const FAR_LIST &row : far_lists)
        if (row.list == list && list != 0)
            return row.far_list;
    return 0;
}

unsigned int list_for_distance(unsigned int list, float x, float y, float z, float reach)
{
    if (sphere_pixels(x, y, z, reach) >= FAR_PIXELS)
        return list;
    unsigned int far_list = far_list_of(list);
    return far_list != 0 ? far_list : list;
}
