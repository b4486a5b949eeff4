// The two timers: logic ticks and the frame counter's second.
#pragma once

void install_tick_timer(int bps);
void tick_handler();
void install_fps_timer();
void fps_handler();
