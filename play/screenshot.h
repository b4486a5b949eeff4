// Numbered screenshots of the frame the player sees, taken before it is presented.
#pragma once

extern int screenshot_number;

// The level run's screenshot key, looked at once a loop pass: true when its press should shoot.
// A tap shoots once; held (and repeated by the keyboard, or seen anew after a cleared key
// array), it shoots again at most three times a second.
bool screenshot_key_fires(bool down);
// Asks for a screenshot of the next frame presented.
void request_screenshot();
// Drops a request that no frame will answer (the run or the editor is being left).
void cancel_screenshot();
// Presents the drawn frame. A requested screenshot is read from the back buffer first: after the
// swap its content is undefined on most drivers, and the front buffer may not hold the window's
// pixels under a compositing desktop.
void present_frame();
// Writes the back buffer as it stands (the finished, not yet presented frame) to the next free
// "shotNNN.bmp".
void save_screenshot();
