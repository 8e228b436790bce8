// Libraries opened at run time: what is missing, a library or one of its
// calls, is named in the error, and the first thing missing is what it says.

#include "engine/base/runtime_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zv {
namespace {

using Cosine = double (*)(double);

TEST(RuntimeLibraryTest, CallsAreFoundAndWhatIsMissingIsNamed) {
    RuntimeLibrary maths("libm.so.6");
    Cosine cosine = nullptr, none = nullptr, other = nullptr;
    maths.Find("cos", cosine);
    ASSERT_TRUE(maths.ok()) << maths.error();
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);

    maths.Find("zolvey_no_such_call", none);
    maths.Find("zolvey_nor_this_one", other);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(maths.ok());
    EXPECT_EQ(maths.error(), "libm.so.6 has no zolvey_no_such_call") << "the first missing call is named";
}

TEST(RuntimeLibraryTest, ALibraryThatCannotBeOpenedSaysWhichAndWhy) {
    RuntimeLibrary missing("libzolvey-no-such-library.so.1");
    double (*cosine)(double) = [](double) { return 2.0; };
    missing.Find("cos", cosine);
    EXPECT_EQ(cosine, nullptr) << "nothing is found in a library that is not open";
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().rfind("cannot open libzolvey-no-such-library.so.1: ", 0), 0u) << missing.error();
    EXPECT_NE(missing.error().find("No such file"), std::string::npos) << "the loader's reason: " << missing.error();
}

}  // namespace
}  // namespace zv
