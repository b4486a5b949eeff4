// Editor overlays: the light panel and the help text.
#pragma once

extern int selected_light;     // 1 primary (light 0), 2 secondary (light 1)
extern int selected_component; // 0 red, 1 green, 2 blue

void light_panel_step();
void draw_light_panel();
void draw_help_overlay();
