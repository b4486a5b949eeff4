// Drawing the goodies.
#pragma once

void draw_goodies();
