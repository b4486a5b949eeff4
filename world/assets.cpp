// The world's asset handles; world/draw/assets_load.cpp fills them.
#include "world/assets.h"

// Storage for the names and models that the loader fills and the drawing reads; all of it starts
// as 0 or null.
unsigned int cursor_tex, shadow_tex, longjump_flare_tex, particle_tex, longjump_particle_tex,
    goodies_flare_tex, explosion_tex, shockwave_tex, explosion_parts_tex, poison_tex,
    poison_gas_tex;
// The three banners rely on starting at 0: ready_picture reads them only while their handle is 0.
unsigned int gameover_tex, level_finished_tex, get_ready_tex, fruits_tex, lifes_tex;
unsigned int hourglass_tex;

Model *player_model = nullptr;
Model *enemy_models[3] = {nullptr, nullptr, nullptr};
Model *apple_model = nullptr, *banana_model = nullptr, *donut_model = nullptr,
      *life_model = nullptr, *hourglass_model = nullptr;
unsigned int player_list, enemy_lists[3], apple_list, banana_list, donut_list, life_list,
    hourglass_list, level_list;
