/*
 * Sets spdlog's process-wide line format and threshold; the latest call wins.
 */
#include "apps/ConsoleLog.h"

#include <spdlog/spdlog.h>

namespace tapforge {

void UseConsoleLog(bool echoEveryLine) {
    // %v is the bare message, without time or level.
    spdlog::set_pattern("tapforge: %v");
    spdlog::set_level(echoEveryLine ? spdlog::level::off : spdlog::level::info);
}

}  // namespace tapforge
