#pragma once
// A built-in player (--autoplay): an input source that plays through the
// same input path as a person and reports how it did at the end of a run.

#include <string>

#include "engine/input/input_system.h"

namespace zv {

class PlayerBot : public InputSource {
public:
    // One log line: how far the run got.
    virtual std::string Summary() const = 0;
};

}  // namespace zv
