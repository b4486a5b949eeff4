// Numbered screenshots of the presented frame.
#pragma once

extern int screenshot_number;

void save_screenshot();
