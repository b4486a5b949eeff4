// The game's console commands.
#pragma once

bool console_command(const char *command, const char *argument);
