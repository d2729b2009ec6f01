// Colours, the 256-entry palette with colour cycling, raw pixel access by
// display depth, and every pixel-level drawing primitive on the current
// screen.  The exact pixel set of each primitive is part of the language:
// pictures depend on it, so each routine follows its iteration literally.
#pragma once
#include <SDL.h>

extern SDL_Color SDLcol;   // the ink, shared by all screens
extern int Palette[256];   // program colour table, 0xRRGGBB per entry
extern int enablePalette;  // 1 while the palette is sent to the display

// Colour cycling: entries s..e rotate every `delay` ms (0 = off).
extern int colorcycling_s, colorcycling_e, colorcycling_d, colorcycling_delay;
extern Uint32 colorcycling_next;

// Raw pixel access, chosen by setdisplay from the display's bytes per pixel.
// Reads outside the surface give 0 and writes there do nothing.
typedef Uint32 (*GetPixelRoutine)(SDL_Surface *s, int x, int y);
typedef void (*PutPixelRoutine)(SDL_Surface *s, int x, int y, Uint32 value);
typedef int (*RgbRoutine)(Uint32 value);
extern GetPixelRoutine getpixel;
extern PutPixelRoutine putpixel;
extern RgbRoutine rrgb;

Uint32 getpixel8(SDL_Surface *s, int x, int y);
Uint32 getpixel16(SDL_Surface *s, int x, int y);
Uint32 getpixel24(SDL_Surface *s, int x, int y);
Uint32 getpixel32(SDL_Surface *s, int x, int y);
void putpixel8(SDL_Surface *s, int x, int y, Uint32 v);
void putpixel16(SDL_Surface *s, int x, int y, Uint32 v);
void putpixel24(SDL_Surface *s, int x, int y, Uint32 v);
void putpixel32(SDL_Surface *s, int x, int y, Uint32 v);
int rrgb8(Uint32 p);
int rrgb16(Uint32 p);
int rrgb24(Uint32 p);
int rrgb32(Uint32 p);
// Select the routine set for 1..4 bytes per pixel; 0 for any other depth.
int selectPixelRoutines(int bytesPerPixel);

int rgb(int r, int g, int b);
int ink(int c);
int color(int c, int v);
int enablepalette(int state);
int colorcycling(int s, int e, int d, int delay);
void colorcyclingStep();  // one rotation, run by autotimer
void loadDefaultPalette();
// The ink as a pixel value of the display format (of `s` when there is no display).
Uint32 inkPixel(SDL_Surface *s);

int dot(int x, int y);
int dot_ex(int x, int y, int c);
int point(int x, int y);
int line(int x, int y, int x1, int y1);
int box(int x, int y, int x1, int y1);
int bar(int x, int y, int x1, int y1);
int rectangle(int x, int y, int w, int h, int mode);
int circle(int x, int y, int r);
int fillcircle(int x, int y, int r);
int ellipse(int x, int y, int rx, int ry);
int fillellipse(int x, int y, int rx, int ry);
int triangle(int x1, int y1, int x2, int y2, int x3, int y3);
int paint(int x, int y);

// Surface-level primitives: the pixel sets, drawn with a raw pixel value.
void draw_line(SDL_Surface *s, int x1, int y1, int x2, int y2, Uint32 c);
void draw_box(SDL_Surface *s, int x1, int y1, int x2, int y2, Uint32 c);
void draw_circle(SDL_Surface *s, int cx, int cy, int r, Uint32 c);
void draw_fillcircle(SDL_Surface *s, int cx, int cy, int r, Uint32 c);
void draw_ellipse(SDL_Surface *s, int cx, int cy, int a, int b, Uint32 c);
void draw_fillellipse(SDL_Surface *s, int cx, int cy, int a, int b, Uint32 c);
// Flood fill of the 4-connected region of (x, y)'s raw value; -1 when the
// value already equals c or (x, y) is outside.  Memory: one byte per pixel.
int draw_paint(SDL_Surface *s, int x, int y, Uint32 c);

// Ink white, default palette, cycling off, 32-bit pixel routines (tests).
void resetGraphics();
