// Entry point of the desktop game and of its headless script driver (`noctelle --help`).
#include "core/AppDelegate.h"
#include "host/HostMain.h"

int main(int argc, char** argv) {
    return noctelle::runHost(argc, argv, noctelle::createGameApplication);
}
