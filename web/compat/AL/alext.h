// <AL/alext.h> for the browser build: emscripten's OpenAL (on the page's Web Audio) ships al.h and
// alc.h only. The engine's audio names the OpenAL Soft extensions below and checks for them at run
// time (alcIsExtensionPresent, alcGetProcAddress); the browser has none of them, so these are the
// declarations alone, for the code to compile, and the checks find them missing.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#ifndef AL_APIENTRY
#define AL_APIENTRY
#endif
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ALC_SOFT_loopback
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_SHORT_SOFT 0x1402
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
typedef ALCdevice*(ALC_APIENTRY* LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar* deviceName);
typedef ALCboolean(ALC_APIENTRY* LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice* device, ALCsizei freq,
                                                                   ALCenum channels, ALCenum type);
typedef void(ALC_APIENTRY* LPALCRENDERSAMPLESSOFT)(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);

// AL_SOFT_deferred_updates
typedef void(AL_APIENTRY* LPALDEFERUPDATESSOFT)(void);
typedef void(AL_APIENTRY* LPALPROCESSUPDATESSOFT)(void);

#ifdef __cplusplus
}
#endif
