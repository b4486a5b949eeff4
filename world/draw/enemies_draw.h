// Drawing the enemies.
#pragma once

void draw_enemies();
