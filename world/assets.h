// The world's pictures, models and display lists, as the loader fills them at start-up (texture
// and list names as the renderer hands them out; no GL is needed to hold them).
#pragma once

class Model;

extern unsigned int cursor_tex, shadow_tex, longjump_flare_tex, particle_tex,
    longjump_particle_tex, goodies_flare_tex, explosion_tex, shockwave_tex, explosion_parts_tex,
    poison_tex, poison_gas_tex;
// The HUD and banner pictures of a level run, loaded with the world's.
extern unsigned int gameover_tex, level_finished_tex, get_ready_tex, fruits_tex, lifes_tex;
// The HUD's sign of enemies standing still.
extern unsigned int hourglass_tex;

extern Model *player_model;
extern Model *enemy_models[3];
extern Model *apple_model, *banana_model, *donut_model, *life_model, *hourglass_model;
extern unsigned int player_list, enemy_lists[3], apple_list, banana_list, donut_list, life_list,
    hourglass_list, level_list;
