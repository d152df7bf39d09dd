#pragma once

#include <string>

/// Orders names as people expect in a list: letters without regard to case, runs of digits by their
/// value ("Album 2" before "Album 10"), and names equal under those rules by their exact bytes, so
/// that the order is total. Negative, zero or positive like strcmp.
int vltNameOrder(const std::string& a, const std::string& b);
