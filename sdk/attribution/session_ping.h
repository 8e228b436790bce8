#pragma once
// What a connect reports to the attribution service.

#include <cstdint>
#include <string>

namespace zv::attribution {

struct SessionPing {
    std::string app;
    std::string version;
    std::string installId;
    int64_t time = 0;  // seconds since 1970-01-01 UTC

    std::string ToJson() const;
};

}  // namespace zv::attribution
