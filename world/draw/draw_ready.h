// Readying a level's drawing: every drawing state a run may use, used once as the level loads.
#pragma once

// Draws, under the chase camera the run starts with, one of every effect (an explosion, sparks
// and gas of both blendings, a puddle), the long-jump glow, a pad's flares, a fruit's flare and
// the ghost, then clears the picture. A software renderer compiles a program the first time a
// state is drawn; done here, an effect's first appearance mid-run costs what the later ones do.
// The world is left exactly as it was: the pools, the goodies and the player are put back.
void ready_level_drawing();
