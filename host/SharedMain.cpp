// Entry point of libnoctelle.so, the core as the device's host loads it: SDL's Android glue
// looks SDL_main up by name in the game's library and calls it on its main thread, after the
// host's System.loadLibrary has run JNI_OnLoad. The arguments are the host options of the
// desktop program (`noctelle --help`).
#include "core/AppDelegate.h"
#include "host/HostMain.h"

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    return noctelle::runHost(argc, argv, noctelle::createGameApplication);
}
