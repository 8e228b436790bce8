#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace zv {
namespace {

// A value from outside with control characters in it stays on its own line.
TEST(LogTest, ControlCharactersAreWrittenAsEscapes) {
    ScopedLogCapture log;
    Debug::Log("value=1\n[error] forged");
    Debug::LogWarning(std::string("a\tb\rc\x01"
                                  "d\x7f") +
                      "\xc3\xa9");
    Debug::Log("plain text stays as it is");
    ASSERT_EQ(log->Lines().size(), 3u);
    EXPECT_EQ(log->Lines()[0].text, "value=1\\n[error] forged");
    EXPECT_EQ(log->Lines()[1].text, "a\\tb\\rc\\x01d\\x7f\xc3\xa9");  // UTF-8 text is not touched
    EXPECT_EQ(log->Lines()[2].text, "plain text stays as it is");
}

}  // namespace
}  // namespace zv
