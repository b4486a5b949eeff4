// The five skybox records; world/draw/skybox_draw.cpp loads and draws them.
#include "world/skybox.h"

SKYBOX skyboxes[5];
