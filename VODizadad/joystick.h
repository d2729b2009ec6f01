// Joysticks: SDL's joystick queries (each opens and closes the joystick),
// the direction and button words, and the keyboard standing in for a
// joystick when none is present.
#pragma once
#include <SDL.h>

extern SDL_Joystick *SDLjoy;  // the joystick of the query in progress

int numjoysticks();
const char *namejoystick(int index);  // null when there is no such joystick
int numaxesjoystick(int index);
int numballsjoystick(int index);
int numhatsjoystick(int index);
int numbuttonsjoystick(int index);
int getaxisjoystick(int index, int axis);
int gethatjoystick(int index, int hat);
int getbuttonjoystick(int index, int button);
int xgetballjoystick(int index, int ball);
int ygetballjoystick(int index, int ball);
int joy(int index);
int bjoy(int index);
int emulate_bjoy();
int waitbjoy(int jbutton);
