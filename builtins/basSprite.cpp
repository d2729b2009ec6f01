// Built-in wrappers for sprites and bobs.
// Each wrapper pops its arguments (last first), does its work and pushes one
// result; the table at the end binds every name of the family to its wrapper.
#include "builtin.h"
#include "builtins/basNotYet.h"
#include "stack.h"

OMB_NOT_YET(basSpriteClip, "SpriteClip")
OMB_NOT_YET(basSprite, "Sprite")
OMB_NOT_YET(basDeleteSprite, "DeleteSprite")
OMB_NOT_YET(basXSprite, "XSprite")
OMB_NOT_YET(basYSprite, "YSprite")
OMB_NOT_YET(basSpriteWidth, "SpriteWidth")
OMB_NOT_YET(basSpriteHeight, "SpriteHeight")
OMB_NOT_YET(basFrSprite, "FrSprite")
OMB_NOT_YET(basLiveSprite, "LiveSprite")
OMB_NOT_YET(basSpriteHit, "SpriteHit")
OMB_NOT_YET(basSpriteZ, "SpriteZ")
OMB_NOT_YET(basLastSprite, "LastSprite")
OMB_NOT_YET(basAutoUpdateSprite, "AutoUpdateSprite")
OMB_NOT_YET(basUpdateSprite, "UpdateSprite")
OMB_NOT_YET(basSetBob, "SetBob")
OMB_NOT_YET(basBob, "Bob")
OMB_NOT_YET(basDeleteBob, "DeleteBob")
OMB_NOT_YET(basXBob, "XBob")
OMB_NOT_YET(basYBob, "YBob")
OMB_NOT_YET(basBobWidth, "BobWidth")
OMB_NOT_YET(basBobHeight, "BobHeight")
OMB_NOT_YET(basFrBob, "FrBob")
OMB_NOT_YET(basLiveBob, "LiveBob")
OMB_NOT_YET(basBobHit, "BobHit")
OMB_NOT_YET(basBobZ, "BobZ")
OMB_NOT_YET(basLastBob, "LastBob")
OMB_NOT_YET(basAutoUpdateBob, "AutoUpdateBob")
OMB_NOT_YET(basUpdateBob, "UpdateBob")

const BuiltinRow spriteBuiltins[] = {
    {"spriteclip", basSpriteClip, 4, 0},
    {"sprite", basSprite, 4, 0},
    {"deletesprite", basDeleteSprite, 1, 0},
    {"xsprite", basXSprite, 1, 0},
    {"spritex", basXSprite, 1, 0},
    {"ysprite", basYSprite, 1, 0},
    {"spritey", basYSprite, 1, 0},
    {"spritewidth", basSpriteWidth, 1, 0},
    {"spriteheight", basSpriteHeight, 1, 0},
    {"frsprite", basFrSprite, 1, 0},
    {"spriteimage", basFrSprite, 1, 0},
    {"livesprite", basLiveSprite, 1, 0},
    {"spriteexist", basLiveSprite, 1, 0},
    {"spritehit", basSpriteHit, 1, 1},
    {"spritez", basSpriteZ, 1, 1},
    {"lastsprite", basLastSprite, 0, 0},
    {"autoupdatesprite", basAutoUpdateSprite, 1, 0},
    {"updatesprite", basUpdateSprite, 0, 0},
    {"setbob", basSetBob, 2, 0},
    {"bob", basBob, 4, 0},
    {"deletebob", basDeleteBob, 1, 0},
    {"xbob", basXBob, 1, 0},
    {"bobx", basXBob, 1, 0},
    {"ybob", basYBob, 1, 0},
    {"boby", basYBob, 1, 0},
    {"bobwidth", basBobWidth, 1, 0},
    {"bobheight", basBobHeight, 1, 0},
    {"frbob", basFrBob, 1, 0},
    {"bobimage", basFrBob, 1, 0},
    {"livebob", basLiveBob, 1, 0},
    {"bobexist", basLiveBob, 1, 0},
    {"bobhit", basBobHit, 1, 1},
    {"bobz", basBobZ, 1, 1},
    {"lastbob", basLastBob, 0, 0},
    {"autoupdatebob", basAutoUpdateBob, 1, 0},
    {"updatebob", basUpdateBob, 0, 0},
    {nullptr, nullptr, 0, 0},
};
