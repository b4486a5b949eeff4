// The lighter far version of each model's display list, and the choice between the two.
#pragma once

// Notes the far version of a model's list (0 to forget one).
void note_far_list(unsigned int list, unsigned int far_list);
// The far version noted for a list; 0 when it has none.
unsigned int far_list_of(unsigned int list);
// The list to draw for a model whose bounding sphere (level coordinates) is about to be drawn:
// its far version where the sphere spans only a few dozen pixels on screen, else the list.
unsigned int list_for_distance(unsigned int list, float x, float y, float z, float reach);
