// How the C library's heap is set up for the game before anything is allocated: decoded
// pictures are single blocks of up to 16 MB, and the resident size must follow the pictures the
// game holds, not the ones it held once.
#pragma once

namespace noctelle {

// Every block of 128 KB or more gets a mapping of its own, given back to the system when it is
// freed. glibc's default threshold starts there but rises to the size of the first large block
// freed (up to 32 MB), after which every later picture comes from the heap and stays resident
// once freed. Elsewhere (another C library) it does nothing.
void mapLargeBlocksOnTheirOwn();

} // namespace noctelle
