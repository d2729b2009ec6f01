// Built-in wrappers for image slots, loading, transforms and blitting.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basLoadImage, "LoadImage")
OMB_NOT_YET(basLoadZipImage, "LoadZipImage")
OMB_NOT_YET(basSaveImage, "SaveImage")
OMB_NOT_YET(basHotSpot, "HotSpot")
OMB_NOT_YET(basSetColorKey, "SetColorKey")
OMB_NOT_YET(basImageExists, "ImageExists")
OMB_NOT_YET(basImageWidth, "ImageWidth")
OMB_NOT_YET(basImageHeight, "ImageHeight")
OMB_NOT_YET(basDeleteImage, "DeleteImage")
OMB_NOT_YET(basCopyImage, "CopyImage")
OMB_NOT_YET(basSetAlpha, "SetAlpha")
OMB_NOT_YET(basZoomImage, "ZoomImage")
OMB_NOT_YET(basRotateImage, "RotateImage")
OMB_NOT_YET(basRotoZoomImage, "RotoZoomImage")
OMB_NOT_YET(basMirrorImage, "MirrorImage")
OMB_NOT_YET(basBlt, "Blt")
OMB_NOT_YET(basPasteBob, "PasteBob")
OMB_NOT_YET(basPasteIcon, "PasteIcon")
OMB_NOT_YET(basGrab, "Grab")

const BuiltinRow imageBuiltins[] = {
    {"loadimage", basLoadImage, 1, 1},
    {"loadzipimage", basLoadZipImage, 2, 1},
    {"saveimage", basSaveImage, 2, 0},
    {"hotspot", basHotSpot, 3, 0},
    {"setcolorkey", basSetColorKey, 1, 0},
    {"colorkey", basSetColorKey, 1, 0},
    {"imageexists", basImageExists, 1, 0},
    {"imagewidth", basImageWidth, 1, 0},
    {"imageheight", basImageHeight, 1, 0},
    {"deleteimage", basDeleteImage, 1, 0},
    {"copyimage", basCopyImage, 2, 0},
    {"setalpha", basSetAlpha, 2, 0},
    {"imagealpha", basSetAlpha, 2, 0},
    {"zoomimage", basZoomImage, 3, 0},
    {"rotateimage", basRotateImage, 2, 0},
    {"rotozoomimage", basRotoZoomImage, 3, 0},
    {"mirrorimage", basMirrorImage, 3, 0},
    {"blt", basBlt, 7, 0},
    {"pastebob", basPasteBob, 3, 0},
    {"pasteicon", basPasteIcon, 3, 0},
    {"grab", basGrab, 5, 0},
    {nullptr, nullptr, 0, 0},
};
