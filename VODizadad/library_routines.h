// The libraries the engine opens only when a program first needs them, and
// every routine it calls in each, with the value a call gives when its
// library cannot be loaded: 0 (a null pointer, zero, or nothing for a routine
// without a result) or -1 (the library's own failure value).  A routine
// missing here has no definition, so using one fails the link.
#pragma once

#define OMB_IMAGE_ROUTINES(R) R(IMG_Load, 0) R(IMG_Load_RW, 0)

#define OMB_TRUETYPE_ROUTINES(R)                                                              \
  R(TTF_Init, -1)                                                                             \
  R(TTF_WasInit, 0) R(TTF_Quit, 0) R(TTF_OpenFont, 0) R(TTF_CloseFont, 0) R(TTF_SizeUTF8, -1) \
      R(TTF_RenderUTF8_Blended, 0) R(TTF_RenderUTF8_Shaded, 0)

#define OMB_MIXER_ROUTINES(R)                                                                     \
  R(Mix_OpenAudio, -1)                                                                            \
  R(Mix_CloseAudio, 0) R(Mix_AllocateChannels, 0) R(Mix_QuerySpec, 0) R(Mix_FreeChunk, 0)         \
      R(Mix_FreeMusic, 0) R(Mix_GetChunk, 0) R(Mix_HaltChannel, 0) R(Mix_HaltMusic, 0)            \
          R(Mix_LoadMUS, 0) R(Mix_LoadWAV_RW, 0) R(Mix_Pause, 0) R(Mix_PauseMusic, 0)             \
              R(Mix_PlayChannelTimed, -1) R(Mix_PlayMusic, -1) R(Mix_Playing, 0) R(Mix_Resume, 0) \
                  R(Mix_ResumeMusic, 0) R(Mix_RewindMusic, 0) R(Mix_SetMusicPosition, -1)         \
                      R(Mix_SetPosition, 0) R(Mix_SetSynchroValue, -1) R(Mix_Volume, 0)           \
                          R(Mix_VolumeMusic, 0)

#define OMB_NET_ROUTINES(R)                                                                 \
  R(SDLNet_Init, -1)                                                                        \
  R(SDLNet_Quit, 0) R(SDLNet_ResolveHost, -1) R(SDLNet_TCP_Open, 0) R(SDLNet_TCP_Accept, 0) \
      R(SDLNet_TCP_Close, 0) R(SDLNet_TCP_GetPeerAddress, 0) R(SDLNet_TCP_Send, -1)         \
          R(SDLNet_TCP_Recv, -1) R(SDLNet_AllocSocketSet, 0) R(SDLNet_FreeSocketSet, 0)     \
              R(SDLNet_AddSocket, -1) R(SDLNet_CheckSockets, -1)

#define OMB_GFX_ROUTINES(R) R(rotozoomSurface, 0) R(zoomSurface, 0)

#define OMB_MPEG_ROUTINES(R)                                                                     \
  R(SMPEG_new, 0)                                                                                \
  R(SMPEG_delete, 0) R(SMPEG_enableaudio, 0) R(SMPEG_enablevideo, 0) R(SMPEG_error, 0)           \
      R(SMPEG_filter, 0) R(SMPEG_getinfo, 0) R(SMPEG_loop, 0) R(SMPEG_pause, 0) R(SMPEG_play, 0) \
          R(SMPEG_rewind, 0) R(SMPEG_scaleXY, 0) R(SMPEG_seek, 0) R(SMPEG_setdisplay, 0)         \
              R(SMPEG_setvolume, 0) R(SMPEG_skip, 0) R(SMPEG_status, -1) R(SMPEG_stop, 0)        \
                  R(SMPEGfilter_bilinear, 0)

// Each library: its name in `Library`, the file the dynamic loader knows it
// by (set by the build from the library it found) and its routines.
#define OMB_LAZY_LIBRARIES(L)                             \
  L(Image, OMB_SONAME_IMAGE, OMB_IMAGE_ROUTINES)          \
  L(TrueType, OMB_SONAME_TRUETYPE, OMB_TRUETYPE_ROUTINES) \
  L(Mixer, OMB_SONAME_MIXER, OMB_MIXER_ROUTINES)          \
  L(Net, OMB_SONAME_NET, OMB_NET_ROUTINES)                \
  L(Gfx, OMB_SONAME_GFX, OMB_GFX_ROUTINES)                \
  L(Mpeg, OMB_SONAME_MPEG, OMB_MPEG_ROUTINES)
