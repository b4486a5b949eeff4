// The two timers: logic ticks and the level clock.
#pragma once

void install_tick_timer(int bps);
void tick_handler();
void install_clock_timer();
void clock_handler();
