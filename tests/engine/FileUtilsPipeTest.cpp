// FileUtils::readAll opens a content name once and reads it only when it is a regular file: a
// named pipe under a content name is refused at once instead of waiting for a writer.
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

TEST(FileUtils, ReadAllRefusesAPipeWithoutWaiting) {
    char tmpl[] = "/tmp/noctelle-pipe-XXXXXX";
    const char* d = mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    const std::string pipe = std::string(d) + "/level.xml";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    bool ok = true;
    // With no writer on the other end, a blocking open would never return.
    EXPECT_TRUE(eng::FileUtils::instance().readAll(pipe, &ok).empty());
    EXPECT_FALSE(ok);
    unlink(pipe.c_str());
    rmdir(d);
}
