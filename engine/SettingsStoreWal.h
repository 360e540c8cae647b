// What a store file holds once its write-ahead log is applied, built in memory from the two files
// alone. Used by the settings store when it can only read (no room or no right to make the log's
// index file beside the store), so that the player still sees their latest commits.
#pragma once
#include <string>
#include <vector>

namespace eng {

// The database image of `file` with every committed frame of `file`-wal applied (frames after
// the last commit, or that fail their checksum, are left out, as SQLite itself would). Without a
// usable log the image is the file as it is. False when the file cannot be read at all (and no
// log gives a whole database either).
bool storeImageWithWal(const std::string& file, std::vector<unsigned char>& image);

} // namespace eng
