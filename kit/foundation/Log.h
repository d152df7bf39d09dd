#pragma once

#include <functional>
#include <string>

namespace kit {

/// Writes one line to the system log (standard error). Fixed lines such as "ERROR: ..." are passed as they
/// are.
void log(const std::string& line);

/// Replaces where log lines go; tests capture them. An empty function restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

} // namespace kit
