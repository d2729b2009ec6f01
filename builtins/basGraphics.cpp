// Built-in wrappers for colours, palette and drawing primitives.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basRgb, "Rgb")
OMB_NOT_YET(basEnablePalette, "EnablePalette")
OMB_NOT_YET(basColor, "Color")
OMB_NOT_YET(basPalette, "Palette")
OMB_NOT_YET(basColorCycling, "ColorCycling")
OMB_NOT_YET(basInk, "Ink")
OMB_NOT_YET(basPoint, "Point")
OMB_NOT_YET(basDot, "Dot")
OMB_NOT_YET(basPlot, "Plot")
OMB_NOT_YET(basLine, "Line")
OMB_NOT_YET(basBox, "Box")
OMB_NOT_YET(basBar, "Bar")
OMB_NOT_YET(basRectangle, "Rectangle")
OMB_NOT_YET(basCircle, "Circle")
OMB_NOT_YET(basFillCircle, "FillCircle")
OMB_NOT_YET(basEllipse, "Ellipse")
OMB_NOT_YET(basFillEllipse, "FillEllipse")
OMB_NOT_YET(basPaint, "Paint")
OMB_NOT_YET(basTriangle, "Triangle")
OMB_NOT_YET(basPolyline, "Polyline")
OMB_NOT_YET(basPolygon, "Polygon")

const BuiltinRow graphicsBuiltins[] = {
    {"rgb", basRgb, 3, 0},
    {"enablepalette", basEnablePalette, 0, 1},
    {"color", basColor, 1, 1},
    {"palette", basPalette, 0, 255},
    {"colorcycling", basColorCycling, 0, 4},
    {"ink", basInk, 0, 1},
    {"point", basPoint, 2, 0},
    {"getpixel", basPoint, 2, 0},
    {"dot", basDot, 2, 0},
    {"setpixel", basDot, 2, 0},
    {"putpixel", basDot, 2, 0},
    {"plot", basPlot, 3, 0},
    {"line", basLine, 4, 0},
    {"box", basBox, 4, 0},
    {"bar", basBar, 4, 0},
    {"rectangle", basRectangle, 4, 1},
    {"circle", basCircle, 3, 0},
    {"fillcircle", basFillCircle, 3, 0},
    {"ellipse", basEllipse, 4, 0},
    {"fillellipse", basFillEllipse, 4, 0},
    {"paint", basPaint, 2, 0},
    {"triangle", basTriangle, 6, 0},
    {"polyline", basPolyline, 6, 254},
    {"polygon", basPolygon, 6, 254},
    {nullptr, nullptr, 0, 0},
};
